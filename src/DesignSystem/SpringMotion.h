#pragma once

namespace vantle::SpringMotion {

// The way a critically damped spring (damping fraction 1) with the given response, in seconds,
// has gone from its start (0) towards its target (1) after `seconds`. It never overshoots.
double criticallyDamped(double seconds, double response);

// How long such a spring takes to come within a thousandth of its target: an animation that
// lasts this long and then lands on the target shows no jump.
int settleMilliseconds(double response);

} // namespace vantle::SpringMotion
