#pragma once

#include <QString>

namespace vantle::DurationText {

// An elapsed time in the abbreviated style of the build panels: seconds only below a minute
// ("42s"), minutes and seconds from 60 on ("1m", "1m 5s", "75m 0s" is "75m"; no hours), rounded
// to whole seconds half away from zero, never negative. Not-a-number gives "".
QString abbreviated(double seconds);

} // namespace vantle::DurationText
