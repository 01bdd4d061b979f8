#include "Platform/ProcessOwner.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

using namespace vantle::platform;

TEST(ProcessOwner, ARunningProcessIsItsOwnStampAndOneThatEndedIsGone) {
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted());
    const QString stamp = ProcessOwner::stamp(sleeper.processId()).value_or(QString());
    ASSERT_TRUE(stamp.startsWith(QString::number(sleeper.processId()) + QLatin1Char('-')))
        << stamp.toStdString();
    EXPECT_FALSE(ProcessOwner::isGone(stamp));

    sleeper.kill();
    ASSERT_TRUE(sleeper.waitForFinished());
    EXPECT_TRUE(ProcessOwner::isGone(stamp));
}

TEST(ProcessOwner, AReusedProcessIDWithAnotherStartTimeIsAnotherOwner) {
    const QString own = ProcessOwner::ofThisProcess().value_or(QString());
    ASSERT_EQ(own, ProcessOwner::stamp(QCoreApplication::applicationPid()).value_or(QString("?")));
    EXPECT_FALSE(ProcessOwner::isGone(own));
    QStringList parts = own.split(QLatin1Char('-'));
    parts[1] = QString::number(parts[1].toULongLong() + 1);
    EXPECT_TRUE(ProcessOwner::isGone(parts.join(QLatin1Char('-'))));
}

TEST(ProcessOwner, TextThatIsNoStampIsNeverGone) {
    const QString own = ProcessOwner::ofThisProcess().value_or(QString());
    for (const QString& text :
         QStringList{QString(), QStringLiteral("1234"), QStringLiteral("0-5-") + own.section('-', 2),
                     QStringLiteral("x") + own, own + QStringLiteral("/..")})
        EXPECT_FALSE(ProcessOwner::isGone(text)) << text.toStdString();
}
