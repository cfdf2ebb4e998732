// The user-label program's own sender against the virtual scale: what it writes is what the
// scale keeps.

#include "VirtualScale.h"
#include "userlabel/UserLabelTransfer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A line whose other end is the virtual scale: every write goes in, the answers come back at
// once, and a wait is quiet time on the line.
class SceneLine : public ScaleLine
{
public:
    explicit SceneLine(CVirtualScale& scale)
        : m_scale(scale)
    {
    }

    bool Open() override { return true; }
    void Close() override { }
    void SetReceiver(std::function<void(const char*, qsizetype)> receiver) override
    {
        m_receiver = std::move(receiver);
    }
    void SetReadInterval(int) override { }
    void Write(QByteArrayView bytes) override { Feed(bytes); }
    void WritePaced(QByteArrayView bytes) override { Feed(bytes); }
    void Flush() override { }

    void Wait(int ms)
    {
        m_quiet += ms;
        m_scale.Idle(m_quiet);
    }

private:
    void Feed(QByteArrayView bytes)
    {
        m_quiet = 0;
        for (const QByteArray& answer : m_scale.Feed(bytes)) {
            if (m_receiver)
                m_receiver(answer.constData(), answer.size());
        }
    }

    CVirtualScale& m_scale;
    std::function<void(const char*, qsizetype)> m_receiver;
    qint64 m_quiet = 0;
};

QByteArray Program(qsizetype size)
{
    QByteArray program(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        program[i] = char((i * 31 + i / 256) & 0xFF);
    return program;
}

QByteArray Stored(const QTemporaryDir& dir, int slot)
{
    QFile file(QDir(dir.path()).filePath(QStringLiteral("label-%1.bin").arg(slot, 2, 10, QLatin1Char('0'))));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(UserLabelSend, TheScaleKeepsTheProgramAsSent)
{
    const struct
    {
        qsizetype size;
        int slot;
    } cases[] = { { 1, 0 }, { 300, 0 }, { 512, 0 }, { 700, 10 }, { kMaxUserLabelProgram, 0 },
        { kMaxUserLabelProgram, 10 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes into slot " + std::to_string(c.slot));
        QTemporaryDir dir;
        QStringList log;
        CVirtualScale scale(dir.path(), {}, [&log](const QString& line) { log << line; });
        SceneLine line(scale);
        CUserLabelReplyParser replies;
        line.SetReceiver([&replies](const char* bytes, qsizetype count) { replies.Parse(bytes, count); });
        const QByteArray program = Program(c.size);
        EXPECT_TRUE(SendUserLabel(
            line, replies, [&line](int ms) { line.Wait(ms); }, program, c.slot));
        EXPECT_EQ(Stored(dir, c.slot), program);
        line.Wait(CVirtualScale::FrameTimeoutMs);
        EXPECT_EQ(scale.OperationsServed(), 1);
        EXPECT_TRUE(log.contains(QStringLiteral("label %1 stored, %2 bytes, block mode (%3 blocks)")
                                     .arg(c.slot)
                                     .arg(c.size)
                                     .arg(c.size > 512 ? 2 : 1)))
            << log.join(u'\n').toStdString();
    }
}

TEST(UserLabelSend, ARefusingScaleFailsTheTransferAndKeepsNothing)
{
    QTemporaryDir dir;
    CVirtualScale scale(dir.path(), { 0, false, true });
    SceneLine line(scale);
    CUserLabelReplyParser replies;
    line.SetReceiver([&replies](const char* bytes, qsizetype count) { replies.Parse(bytes, count); });
    EXPECT_FALSE(SendUserLabel(
        line, replies, [&line](int ms) { line.Wait(ms); }, Program(700), 0));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
