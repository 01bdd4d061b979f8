#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <utility>

// The one way work started off the GUI thread hands its result back to it.
namespace vantle::platform {

// Runs `work` on the GUI thread on a later turn of its event loop; callable from any thread. The
// application object is the context, so the work runs even when whoever asked for it is gone
// (the end of an export still reaches its success handler).
template <class Work> void postToGUIThread(Work&& work) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::forward<Work>(work), Qt::QueuedConnection);
}

// Runs `work(receiver)` on the GUI thread on a later turn of its event loop, and nothing when
// `receiver` is gone by then. Take the pointer on the GUI thread when the work starts: a worker
// must never take one of an object the GUI thread may be deleting, and the object itself is not
// the context, since a worker cannot know it still exists when posting.
template <class Receiver, class Work> void postToGUIThread(QPointer<Receiver> receiver, Work&& work) {
    postToGUIThread([receiver = std::move(receiver), work = std::forward<Work>(work)]() mutable {
        if (receiver)
            work(*receiver);
    });
}

} // namespace vantle::platform
