#include "comm/widgets/WaitPumping.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QWidget>

bool WaitPumping(int milliseconds, const QWidget* window)
{
    const QPointer<const QWidget> watched(window);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (window && (!watched || !watched->isVisible()))
            return false;
        QThread::msleep(1);
    }
    return true;
}
