// The user-label program's transfer of a program into a slot, frame by frame.

#include "userlabel/UserLabelTransfer.h"
#include "comm/ScriptedLine.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kOk = QByteArrayLiteral("\x02OK\x03");

// A scale that answers every SUB frame with OK.
void AnswerOk(ScriptedLine& line, const QByteArray& bytes)
{
    if (bytes == "\x02\x1A\x03")
        line.Reply(kOk);
}

QByteArray Program(qsizetype size)
{
    QByteArray program;
    for (qsizetype i = 0; i < size; ++i)
        program += char(i * 7);
    return program;
}

QByteArray Hex(const QByteArray& bytes)
{
    return bytes.toHex().toUpper();
}

struct Sent
{
    bool result;
    std::vector<LineEvent> events;
    int elapsed;
};

Sent Send(const QByteArray& program, int slot, std::function<void(ScriptedLine&, const QByteArray&)> scale)
{
    ScriptedLine line;
    line.scale = std::move(scale);
    CUserLabelReplyParser replies;
    line.SetReceiver([&replies](const char* bytes, qsizetype count) { replies.Parse(bytes, count); });
    const bool result = SendUserLabel(line, replies, line.Waiter(), program, slot);
    return { result, line.events, line.elapsed };
}

TEST(UserLabelTransfer, AProgramOf300BytesGoesInOneBlock)
{
    const QByteArray program = Program(300);
    const Sent sent = Send(program, 0, AnswerOk);
    EXPECT_TRUE(sent.result);
    const std::vector<LineEvent> expected = {
        W("\x02SF\r\n"),
        F(),
        Sleep(100), //
        W("\x02\x13\x30\x03"),
        F(),
        Sleep(100), //
        W("\x02\x12\x30" + Hex(program) + "\x03\x03"),
        F(), //
        W("\x02\x1A\x03"),
        F(),
    };
    EXPECT_EQ(sent.events, expected);
    EXPECT_EQ(sent.events[6].bytes.size(), 3 + 600 + 2);
}

TEST(UserLabelTransfer, ALongerProgramGoesInTwoBlocksOfConsecutiveIds)
{
    const struct
    {
        const char* what;
        qsizetype size;
        int slot;
        char first;
        char second;
    } cases[] = {
        { "700 bytes", 700, 0, 0x30, 0x31 },
        { "700 bytes for madd", 700, 10, 0x44, 0x45 },
        { "513 bytes", 513, 0, 0x30, 0x31 },
        { "the longest program", kMaxUserLabelProgram, 0, 0x30, 0x31 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray program = Program(c.size);
        const Sent sent = Send(program, c.slot, AnswerOk);
        EXPECT_TRUE(sent.result);
        const std::vector<LineEvent> expected = {
            W("\x02SF\r\n"),
            F(),
            Sleep(100), //
            W(QByteArray("\x02\x13") + c.first + "\x03"),
            F(),
            Sleep(100), //
            W(QByteArray("\x02\x12") + c.first + Hex(program.first(512)) + "\x03\x03"),
            F(), //
            W("\x02\x1A\x03"),
            F(), // answered OK at once
            W("\x02\x03"),
            F(),
            Sleep(100), //
            W(QByteArray("\x02\x13") + c.second + "\x03"),
            F(),
            Sleep(100), //
            W(QByteArray("\x02\x12") + c.second + Hex(program.sliced(512)) + "\x03"),
            F(), //
            W("\x02\x1A\x03"),
            F(),
        };
        EXPECT_EQ(sent.events, expected);
    }
}

TEST(UserLabelTransfer, WithoutAnOkTheTransferFails)
{
    // Silent: the first block's OK never comes, and the second block is not sent.
    const Sent silent = Send(Program(700), 0, {});
    EXPECT_FALSE(silent.result);
    EXPECT_EQ(silent.events.size(), 10 + 50);
    EXPECT_EQ(silent.events.back(), Sleep(50));
    EXPECT_EQ(silent.elapsed, 100 + 100 + 50 * 50);

    // One block, and no OK at its end.
    const Sent unanswered = Send(Program(300), 0, {});
    EXPECT_FALSE(unanswered.result);
    EXPECT_EQ(unanswered.elapsed, 100 + 100 + 50 * 50);

    // An OK that comes late, after 20 rounds.
    int rounds = 0;
    ScriptedLine line;
    CUserLabelReplyParser replies;
    line.SetReceiver([&replies](const char* bytes, qsizetype count) { replies.Parse(bytes, count); });
    const bool late = SendUserLabel(
        line, replies,
        [&](int ms) {
            line.events.push_back(Sleep(ms));
            if (ms == 50 && ++rounds == 20)
                line.Reply(kOk);
        },
        Program(300), 0);
    EXPECT_TRUE(late);
    EXPECT_EQ(rounds, 20);
}

TEST(UserLabelTransfer, TheReplyParserReadsOkAndStokAtTheStartOfItsBuffer)
{
    const struct
    {
        const char* what;
        QByteArray replies;
        bool ok;
    } cases[] = {
        { "OK", "\x02OK\x03", true },
        { "STOK ended by a line feed", "\x02STOK\r\n", true },
        { "DM 0",
            "\x02"
            "DM0\x03",
            false },
        { "OK after DM 0",
            "\x02"
            "DM0\x03\x02OK\x03",
            true },
        { "OK in the middle", "\x02XOK\x03", false },
        { "a PLU OK", "\x02SPOK\x03", false },
        { "a later reply clears the flag", "\x02OK\x03\x02X\x03", false },
        { "a shorter reply leaves the end of a longer one", "\x02STOK\x03\x02ST\x03", true },
        { "OK before its first STX", "OK\x03", true },
        { "nothing ended yet", "\x02OK", false },
        { "a reply of 100 bytes wraps", "\x02" + QByteArray(100, 'x') + "OK\x03", true },
        { "a reply of 101 bytes wraps past OK", "\x02" + QByteArray(101, 'x') + "OK\x03", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CUserLabelReplyParser parser;
        parser.Parse(c.replies.constData(), c.replies.size());
        EXPECT_EQ(parser.m_bReplyOK.load(), c.ok);
    }
}

} // namespace
