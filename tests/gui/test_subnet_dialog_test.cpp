// Tools > "Test Subnet...": the window runs the subnet's list on its worker
// against a device model on a scripted line and shows each command's answer;
// Stop and closing end a cyclic run at once.
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <chrono>
#include <atomic>
#include <thread>

#include "app/modbus/test_subnet_dialog.h"
#include "app/qt_text.h"
#include "model/texts.h"
#include "modbus_device_model.h"

using namespace korvex;
using namespace korvex::app;

namespace {

// Opens a scripted line with a device at slave 1 behind it; each request takes
// a millisecond of real time so a cyclic run paces itself.
class DeviceOpener : public serial::PortOpener {
public:
    testing::DeviceModel device;
    std::atomic<int> opened{0};
    std::unique_ptr<serial::ByteLink> open(const serial::PortOpenRequest&, serial::PortOpenError&) override {
        auto link = std::make_unique<testing::ScriptedLink>();
        device.attach(*link);
        link->onSend = [](const testing::ScriptedLink::Bytes&) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
        ++opened;
        return link;
    }
};

// A port another program holds.
class HeldPortOpener : public serial::PortOpener {
public:
    std::unique_ptr<serial::ByteLink> open(const serial::PortOpenRequest&, serial::PortOpenError& error) override {
        error.reason = "Device or resource busy";
        error.inUse = true;
        error.holderPid = 4321;
        error.holderProgram = "minicom";
        return nullptr;
    }
};

Project testProject() {
    Project project;
    resetToDefaults(project, 2);  // four subnets
    project.subnet(1).protocolMode = "Modbus Slave";
    SubnetConfig& subnet = project.subnet(0);
    subnet.nodeCount = 2;
    subnet.nodes[0] = {"1", "Boiler"};
    subnet.nodes[1] = {"4", "Absent"};
    const std::array<std::array<const char*, 4>, 4> commands = {{
        {"3", "0", "2", "1"},   // ok
        {"3", "90", "2", "1"},  // exception 02
        {"4", "0", "1", "2"},   // slave 4: no answer
        {"16", "0", "1", "1"},  // a write: skipped
    }};
    for (const auto& [fc, start, count, node] : commands) {
        ModbusCommand& c = subnet.commands[static_cast<std::size_t>(subnet.commandCount++)];
        c.functionCode = fc;
        c.startAddress = start;
        c.dataCount = count;
        c.nodeIndex = std::string(node) == "1" ? 1 : 2;
        c.slaveAddress = subnet.nodes[static_cast<std::size_t>(c.nodeIndex - 1)].address;
        c.mappingAddress = "4000";
    }
    return project;
}

}  // namespace

class TestSubnetDialogTest : public QObject {
    Q_OBJECT
private slots:
    void runsTheListOnItsWorkerAndStopsAtOnce() {
        DeviceOpener opener;
        opener.device.holding[0] = 0xFFFE;
        opener.device.holding[1] = 0x0007;
        opener.device.size = 50;
        TestSubnetDialog dialog(nullptr, testProject(), "/dev/ttyUSB9", opener);
        dialog.show();

        // Master subnets only; writes are off at every opening.
        QCOMPARE(dialog.subnetBox()->count(), 3);
        QVERIFY(!dialog.allowWritesBox()->isChecked());

        QSignalSpy ended(&dialog, &TestSubnetDialog::workEnded);
        dialog.runOnceButton()->click();
        QVERIFY(ended.wait(5000));
        QTableWidget* table = dialog.table();
        QCOMPARE(table->rowCount(), 4);
        auto cell = [&](int row, int column) { return table->item(row, column)->text(); };
        QCOMPARE(cell(0, TestSubnetDialog::NodeColumn), QStringLiteral("Boiler"));
        QCOMPARE(cell(0, TestSubnetDialog::FunctionColumn), QStringLiteral("Read Holding Registers"));
        QCOMPARE(cell(0, TestSubnetDialog::StatusColumn), qtext(texts::TestSubnetOk));
        QCOMPARE(cell(0, TestSubnetDialog::DataColumn), QStringLiteral("FF FE 00 07"));
        QCOMPARE(cell(0, TestSubnetDialog::ValuesColumn), QStringLiteral("65534 7"));
        QCOMPARE(cell(1, TestSubnetDialog::StatusColumn), QStringLiteral("Illegal data address (exception 2)"));
        QCOMPARE(cell(2, TestSubnetDialog::StatusColumn), qtext(texts::TestSubnetNoAnswer));
        QCOMPARE(cell(3, TestSubnetDialog::StatusColumn), qtext(texts::TestSubnetSkipped));
        QCOMPARE(table->item(1, 0)->background().color(), QColor(255, 170, 170));
        QCOMPARE(table->item(2, 0)->background().color(), QColor(200, 200, 200));

        // "Show as" changes the Values column; the table copies as tab-separated text.
        dialog.showAsBox()->setCurrentIndex(1);
        QCOMPARE(cell(0, TestSubnetDialog::ValuesColumn), QStringLiteral("-2 7"));
        dialog.showAsBox()->setCurrentIndex(3);
        QCOMPARE(cell(0, TestSubnetDialog::ValuesColumn), QString::number(static_cast<std::int32_t>(0xFFFE0007u)));
        const QStringList lines = dialog.tableText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[0].startsWith(QStringLiteral("Node\tCommand\tSlave\tFunction\tStart\tCount\tStatus\tTime (ms)\tData\tValues")));
        QVERIFY(lines[1].startsWith(QStringLiteral("Boiler\t1\t1\tRead Holding Registers\t0\t2\t")));

        // A cyclic run turns its button into Stop; Stop ends it at once.
        dialog.cyclicButton()->click();
        QVERIFY(dialog.working());
        QCOMPARE(dialog.cyclicButton()->text(), qtext(texts::TestSubnetStop));
        QVERIFY(!dialog.runOnceButton()->isEnabled());
        QTest::qWait(100);
        QElapsedTimer timer;
        timer.start();
        dialog.cyclicButton()->click();
        QVERIFY(!dialog.working());
        QVERIFY(timer.elapsed() < 2000);
        QCOMPARE(dialog.cyclicButton()->text(), qtext(texts::TestSubnetRunCyclically));

        // Closing during a cyclic run ends it as well.
        dialog.cyclicButton()->click();
        QTest::qWait(50);
        timer.restart();
        dialog.reject();
        QVERIFY(!dialog.working());
        QVERIFY(timer.elapsed() < 2000);
        QCOMPARE(opener.opened.load(), 3);
    }

    // A port that will not open is logged as the transfers say it: the
    // program holding it is named.
    void aHeldPortNamesTheProgramHoldingIt() {
        HeldPortOpener opener;
        TestSubnetDialog dialog(nullptr, testProject(), "/dev/ttyUSB9", opener);
        QSignalSpy ended(&dialog, &TestSubnetDialog::workEnded);
        dialog.runOnceButton()->click();
        QVERIFY(ended.wait(5000));
        const QString log = dialog.log()->toPlainText();
        QVERIFY2(log.contains(qtext(Message{texts::PortOpenFailed, {"/dev/ttyUSB9"}})), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("minicom")) && log.contains(QStringLiteral("4321")), qPrintable(log));
    }

    void scanListsTheAnsweringAddressesAndTheSilentNodes() {
        DeviceOpener opener;
        opener.device.slaves = {1, 30};
        TestSubnetDialog dialog(nullptr, testProject(), "/dev/ttyUSB9", opener);
        QSignalSpy ended(&dialog, &TestSubnetDialog::workEnded);
        dialog.scanButton()->click();
        QVERIFY(ended.wait(20000));
        const QString log = dialog.log()->toPlainText();
        QVERIFY2(log.contains(QStringLiteral("Address 1 answered.")), qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("Address 30 answered.")));
        QVERIFY(log.contains(QStringLiteral("Node \"Absent\" (address 4) did not answer.")));
        QVERIFY(log.contains(QStringLiteral("Address 30 answered but is in no node of the subnet.")));
    }
};

QTEST_MAIN(TestSubnetDialogTest)
#include "test_subnet_dialog_test.moc"
