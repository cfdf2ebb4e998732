// quillet-cli against the virtual scale over a real pseudo-terminal.

#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A running virtual scale: its port and the folder it stores what it received in.
class VirtualScale
{
public:
    explicit VirtualScale(const QStringList& options)
    {
        m_process.start(QStringLiteral(SCALESIM), QStringList { "--store", m_store.path() } + options);
        if (!m_process.waitForStarted(5000))
            return;
        while (m_port.isEmpty() && m_process.waitForReadyRead(5000)) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line.startsWith(u"PORT "))
                    m_port = line.mid(5);
            }
        }
    }
    ~VirtualScale()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }
    VirtualScale(const VirtualScale&) = delete;
    VirtualScale& operator=(const VirtualScale&) = delete;

    const QString& Port() const { return m_port; }
    QByteArray Stored(const QString& name) const { return ReadBytes(QDir(m_store.path()).filePath(name)); }

private:
    QTemporaryDir m_store;
    QProcess m_process;
    QString m_port;
};

struct Result
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    qint64 milliseconds = 0;
};

Result RunTool(const QString& tool, const QStringList& args)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(tool, args);
    process.waitForFinished(60000);
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
        process.readAllStandardError(), timer.elapsed() };
}

Result QuilletCli(const QStringList& args) { return RunTool(QStringLiteral(QUILLET_CLI), args); }
Result DalvexCli(const QStringList& args) { return RunTool(QStringLiteral(DALVEX_CLI), args); }

TEST(ScaleEndToEnd, ALabelDownloadsInBlocksAndDirectly)
{
    const QString label = FixturePath("label/all_kinds.klb");
    const struct {
        const char* dm;
        int slot;
        int stored;
    } cases[] = { { "0", 1, 0 }, { "1", 3, 2 }, { "-1", 10, 9 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dm);
        VirtualScale scale({ "--dm", c.dm });
        ASSERT_FALSE(scale.Port().isEmpty());
        const Result run = QuilletCli({ "download", label, "--port", scale.Port(), "--slot", QString::number(c.slot) });
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_EQ(run.out, "Please wait\nLabel download Succeed\n");
        const Result bytes = QuilletCli({ "compile", label, "--bytes", "download", "--label-number",
            QString::number(c.slot - 1) });
        ASSERT_EQ(bytes.exitCode, 0);
        EXPECT_EQ(scale.Stored(QStringLiteral("label-%1.bin").arg(c.stored, 2, 10, QLatin1Char('0'))), bytes.out);
    }
}

TEST(ScaleEndToEnd, ASilentScaleFails)
{
    VirtualScale scale({ "--silent" });
    const Result run = QuilletCli({ "download", FixturePath("label/empty.klb"), "--port", scale.Port() });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "Please wait\nLabel download Fail\n");
    EXPECT_TRUE(run.err.contains(scale.Port().toUtf8()));
    // no DM (0.5 s), then 2.5 s for the last OK, and the waits between
    EXPECT_GE(run.milliseconds, 3000);
    EXPECT_LT(run.milliseconds, 20000);
}

TEST(ScaleEndToEnd, APortLostMidTransferEndsTheRun)
{
    VirtualScale scale({ "--close-after", "20" });
    const Result run = QuilletCli({ "download", FixturePath("label/all_kinds.klb"), "--port", scale.Port() });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.err.isEmpty());
    EXPECT_LT(run.milliseconds, 20000);
}

TEST(ScaleEndToEnd, SetTimeAndAMissingPort)
{
    VirtualScale scale({});
    const Result run = QuilletCli({ "set-time", "--port", scale.Port(), "--time", "2026-02-03 09:05:07" });
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.out, "Please wait\nSucceed\n");
    EXPECT_EQ(scale.Stored("clock.txt").trimmed(), "260203090507");

    const Result missing = QuilletCli({ "download", FixturePath("label/empty.klb"), "--port", "/dev/no-such-port" });
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("/dev/no-such-port"));
    const Result usage = QuilletCli({ "download", FixturePath("label/empty.klb"), "--port", scale.Port(), "--slot", "11" });
    EXPECT_EQ(usage.exitCode, 2);
}

TEST(ScaleEndToEnd, PrintToAUsbPrinterDevice)
{
    QTemporaryDir dir;
    const QString device = dir.filePath("lp0");
    ASSERT_TRUE(WriteBytes(device, {}));
    const Result run = QuilletCli({ "print", FixturePath("label/all_kinds.klb"), "--usb", device });
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    const QByteArray printed = ReadBytes(device);
    const Result bytes = QuilletCli({ "compile", FixturePath("label/all_kinds.klb"), "--bytes", "print" });
    EXPECT_EQ(printed, bytes.out);
}

TEST(ScaleEndToEnd, APluTableDownloadsRecordByRecord)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath("table.csv");
    ASSERT_TRUE(WriteBytes(csv, "PLU,Weight,Id,Name,Spec\r\n12,3.5,A1,Apple,Red\r\n13,1,B2,Pear,Green\r\n"));
    VirtualScale scale({});
    const Result run = DalvexCli({ "download", csv, "--port", scale.Port() });
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.out, " 0%\n33%\nSuccess\n");
    const QList<QByteArray> records = scale.Stored("plu-records.txt").split('\n');
    ASSERT_GE(records.size(), 2);
    EXPECT_TRUE(QByteArray::fromHex(records[0]).startsWith("\x02SP0012  3.5000A1"));
    EXPECT_TRUE(QByteArray::fromHex(records[1]).startsWith("\x02SP0013  1.0000B2"));
    EXPECT_EQ(QByteArray::fromHex(records[0]).size(), 77);

    // the same table through an xlsx book
    const QString book = dir.filePath("table.xlsx");
    const Result converted = DalvexCli({ "convert", csv, book });
    ASSERT_EQ(converted.exitCode, 0) << converted.err.constData();
    VirtualScale again({});
    const Result fromBook = DalvexCli({ "download", book, "--port", again.Port() });
    EXPECT_EQ(fromBook.exitCode, 0) << fromBook.err.constData();
    EXPECT_EQ(again.Stored("plu-records.txt").split('\n').mid(0, 2), records.mid(0, 2));
    const Result xls = DalvexCli({ "convert", csv, dir.filePath("table.xls") });
    EXPECT_EQ(xls.exitCode, 1);

    VirtualScale refusing({ "--error" });
    const Result refused = DalvexCli({ "download", csv, "--port", refusing.Port() });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.out.endsWith("Fail\n"));
}

} // namespace
