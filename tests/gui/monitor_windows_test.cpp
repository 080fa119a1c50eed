// The monitor windows driven against in-process gateways: a scripted serial
// link and a scripted UDP socket on real time (the pump runs on the window's
// worker thread, as in the program), and the simulator's device engine for the
// switch into the debug state. The report, row, check and file rules are the
// core's tests; these check that the windows show the rows, answer through the
// pump, send the writes and files the buttons ask for, and that the Debug
// command opens the right window.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QUrl>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/ethernet/search_dialog.h"
#include "app/main_window.h"
#include "app/monitor/debug_monitor_dialog.h"
#include "app/monitor/firmware_version_dialog.h"
#include "app/monitor/monitor_dialog.h"
#include "app/monitor/report_list.h"
#include "app/monitor/trend_pane.h"
#include "app/monitor/value_view.h"
#include "app/qt_text.h"
#include "app/recent_files.h"
#include "app/transfer/port_dialog.h"
#include "io/port_opener.h"
#include "model/texts.h"
#include "scripted_link.h"
#include "scripted_socket.h"
#include "scripted_ui.h"
#include "simulated_link.h"

using namespace korvex;
using namespace korvex::app;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The only port path the dialogs are offered. The tests compare the opener's recorded requests
// against this path.
constexpr char kPort[] = "/dev/korvex-monitor-test";

// Reports no system ports, so the main window lists only the ports that addSerialPorts adds.
class NoSystemPorts : public serial::PortSource {
public:
    std::vector<serial::PortEntry> systemPorts() override { return {}; }
};

// portIndex 0, together with settingsChosen, selects kPort as the port the dialogs open.
serial::SerialPorts onePort() {
    serial::SerialPorts ports;
    ports.lists.ports = {kPort};
    ports.settings.portIndex = 0;
    ports.settings.settingsChosen = true;
    return ports;
}

// Adds the bytes in an unsigned and keeps the low 8 bits. For example, 0xD4 + 0x01 + 0x00 gives
// 0xD5, and 0xFF + 0x02 gives 0x101, which becomes 0x01.
std::uint8_t sumOf(const Bytes& bytes) {
    unsigned sum = 0;
    for (std::uint8_t b : bytes) sum += b;
    return static_cast<std::uint8_t>(sum);
}

// The 16-byte answer to D0 00 D0.
Bytes informationAnswer(std::uint8_t major, std::uint8_t minor, std::uint8_t protocol) {
    // Every byte not set here stays zero. The version fields sit at offsets 12 to 14, and the last
    // byte is the sum of the first 15 bytes.
    Bytes answer(16, 0);
    answer[0] = 0xD0;
    answer[1] = 0x0D;
    answer[12] = major;
    answer[13] = minor;
    answer[14] = protocol;
    answer[15] = sumOf(Bytes(answer.begin(), answer.begin() + 15));
    return answer;
}

// A master-layout debug report: D3, N, status, slave, function, start, count, data, sum.
Bytes masterReport(std::uint8_t status, std::uint8_t slave, std::uint8_t function, std::uint16_t start,
                   const Bytes& data) {
    // The length byte counts six bytes plus the data, the start address goes high byte first, and
    // the count byte holds the number of data bytes. For example, masterReport(0, 5, 3, 0x10,
    // {0x12, 0x34}) gives D3 08 00 05 03 00 10 02 12 34 3B. The last byte comes from 315 mod 256 =
    // 59 = 0x3B.
    Bytes r{0xD3, static_cast<std::uint8_t>(6 + data.size()), status, slave, function,
            static_cast<std::uint8_t>(start >> 8), static_cast<std::uint8_t>(start & 0xFF),
            static_cast<std::uint8_t>(data.size())};
    r.insert(r.end(), data.begin(), data.end());
    r.push_back(sumOf(r));
    return r;
}

// An Ethernet monitor report datagram (payload length L = 12 + data or 16).
Bytes ethernetReport(std::uint8_t port, std::uint8_t status, std::uint8_t slave, std::uint16_t start,
                     const Bytes& data) {
    // Byte 7 counts the bytes after the 8-byte header. That is 12 fixed bytes plus the data, so
    // the datagram is 20 bytes plus the data. The port sits at byte 11, the status at 15, the
    // slave at 17, and the start address, high byte first, at 18 and 19.
    const auto length = static_cast<std::uint8_t>(12 + data.size());
    Bytes d{0, 0, 0, 0x0F, 0, 0, 0, length, 0, 0, 0, port, 0, 0, 0, status, 0, slave,
            static_cast<std::uint8_t>(start >> 8), static_cast<std::uint8_t>(start & 0xFF)};
    d.insert(d.end(), data.begin(), data.end());
    return d;
}

// Frames the tests compare with what the windows send. In each serial debug frame, the last byte
// is the sum of the others. For kDebugAck, D4 + 01 + 00 = D5; for kDebugStart, D2 + 01 + EA = 1BD,
// which keeps BD. In the Ethernet frames, byte 7 counts what follows the 8-byte header: 8 for
// start and stop, and 4 for the acknowledgement.
const Bytes kSerialAck{0x00};
const Bytes kDebugAck{0xD4, 0x01, 0x00, 0xD5};
const Bytes kDebugStart{0xD2, 0x01, 0xEA, 0xBD};
const Bytes kDebugStop{0xD2, 0x01, 0xF0, 0xC3};
const Bytes kDebugLeave{0x0F, 0x01, 0x01, 0x11};
const Bytes kEthernetStart{0, 0, 0, 0x0E, 0, 0, 0, 8, 0xEA, 0xEA, 0xEA, 0xEA, 0, 0, 0, 0};
const Bytes kEthernetStop{0, 0, 0, 0x0E, 0, 0, 0, 8, 0xF0, 0xF0, 0xF0, 0xF0, 0, 0, 0, 0};
const Bytes kEthernetAck{0, 0, 0, 0x10, 0, 0, 0, 4, 0, 0, 0, 0};

// The report columns of a row; the Values column after them has tests of its own.
QStringList row(const QTableWidget* list, int r) {
    // Drops the Values column, which is always the last one. The isEmpty check avoids calling
    // removeLast on an empty list.
    QStringList cells = reportRowTexts(list, r);
    if (!cells.isEmpty()) cells.removeLast();
    return cells;
}

QStringList headers(const QTableWidget* list) {
    QStringList out;
    // Reads the header item of every column, so each column must have a header item set.
    for (int c = 0; c < list->columnCount(); ++c) out.append(list->horizontalHeaderItem(c)->text());
    return out;
}

QString readFile(const QString& path) {
    QFile f(path);
    // Returns a marker text for a missing file, so a content comparison fails and shows that the
    // file was never written.
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
    return QString::fromUtf8(f.readAll());
}

// A gateway that answers the debug information request.
std::shared_ptr<ScriptedLink> debugGateway(std::uint8_t major, std::uint8_t minor, std::uint8_t protocol) {
    // Answers only the exact information request D0 00 D0. Every other frame, such as start, stop
    // or acknowledgement, gets an empty reply. The answer is captured by value, so the lambda
    // keeps its own copy.
    const Bytes answer = informationAnswer(major, minor, protocol);
    return std::make_shared<ScriptedLink>([answer](const LinkBytes& sent) {
        return sent == LinkBytes{0xD0, 0x00, 0xD0} ? answer : LinkBytes{};
    });
}

void saveScreenshot(QWidget* window, const char* name) {
    // Saves a PNG only when KORVEX_SCREENSHOT_DIR is set; otherwise it does nothing.
    const QString dir = qEnvironmentVariable("KORVEX_SCREENSHOT_DIR");
    if (!dir.isEmpty()) window->grab().save(QDir(dir).filePath(QLatin1String(name)), "PNG");
}

}  // namespace

class MonitorWindowsTest : public QObject {
    Q_OBJECT

private:
    // Created anew before every test function by init().
    std::unique_ptr<ScriptedUi> ui_;
    std::unique_ptr<ScriptedOpener> opener_;
    std::unique_ptr<QTemporaryDir> dir_;

    // The link must be queued before the dialog opens, because the opener hands out queued links
    // when a port is opened. A failed openSerial returns nullptr, which the callers catch with
    // QVERIFY(dialog). The empty socket factory is enough because only the serial path is used.
    std::unique_ptr<MonitorDialog> serialMonitor(std::shared_ptr<ScriptedLink> link) {
        opener_->links.push_back(link);
        auto dialog = std::make_unique<MonitorDialog>(nullptr, *ui_, *opener_, DatagramSocketFactory{});
        if (!dialog->openSerial(onePort())) return nullptr;
        dialog->show();
        return dialog;
    }

    // The fixed 900x600 size gives the list a known viewport, which the column-width checks rely
    // on.
    std::unique_ptr<DebugMonitorDialog> debugMonitor(std::shared_ptr<ScriptedLink> link) {
        opener_->links.push_back(link);
        auto dialog = std::make_unique<DebugMonitorDialog>(nullptr, *ui_, *opener_);
        if (!dialog->open(onePort())) return nullptr;
        dialog->resize(900, 600);
        dialog->show();
        return dialog;
    }

private slots:
    // Replacing dir_ deletes the previous test's temporary directory. Each test therefore gets
    // fresh files, a fresh scripted UI and an empty opener.
    void init() {
        ui_ = std::make_unique<ScriptedUi>();
        opener_ = std::make_unique<ScriptedOpener>();
        dir_ = std::make_unique<QTemporaryDir>();
    }

    // ------------------------------------------------ Select Firmware version

    void firmwareDialogOffersBothGenerationsWithTheCurrentOnePreselected() {
        FirmwareVersionDialog dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), qtext(texts::FirmwareChoiceTitle));
        QCOMPARE(dialog.versionBox()->count(), 2);
        QCOMPARE(dialog.versionBox()->itemText(0), QStringLiteral("5.0 and above"));
        QCOMPARE(dialog.versionBox()->itemText(1), QStringLiteral("4.X or 3.X"));
        QCOMPARE(dialog.versionBox()->currentIndex(), 0);
        dialog.versionBox()->setCurrentIndex(1);
        dialog.okButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The choice is read only after OK. Index 1 is the "4.X or 3.X" entry.
        QVERIFY(dialog.choice() == monitor::FirmwareGeneration::FourOrThree);
    }

    // ------------------------------------------------ Monitor/Modify, serial

    void serialMonitorOpensAt115200AndShowsEachReportAsItArrives() {
        // The report layout is status, slave, start address (high byte, low byte), count, then
        // data. So {00 05 00 10 02 12 34} shows slave 5, start 16 and data "12 34 ".
        auto link = std::make_shared<ScriptedLink>();
        auto dialog = serialMonitor(link);
        QVERIFY(dialog);
        QCOMPARE(opener_->requests.size(), size_t(1));
        QCOMPARE(opener_->requests[0].path, std::string(kPort));
        QCOMPARE(opener_->requests[0].line.baudRate, 115200);
        QCOMPARE(headers(dialog->list()), (QStringList{"Status", "Slave Address", "Starting Address",
                                                       "Data/Exception Code", "Values"}));
        // The Data column gets at least 300 pixels.
        QVERIFY(dialog->list()->columnWidth(3) >= 300);  // and whatever room the list has beyond
        QCOMPARE(dialog->addressEdit()->text(), QStringLiteral("4000"));
        QCOMPARE(dialog->dataEdit()->text(), QStringLiteral("00 01 02 03"));

        link->feed({0x00, 0x05, 0x00, 0x10, 0x02, 0x12, 0x34});
        QTRY_COMPARE(dialog->list()->rowCount(), 1);
        QCOMPARE(row(dialog->list(), 0), (QStringList{"Respond correctly", "5", "16", "12 34 "}));
        // Each shown report is answered with the one-byte acknowledgement through the pump. QTRY
        // waits for the worker thread to send it.
        QTRY_COMPARE(link->sent(), (std::vector<LinkBytes>{kSerialAck}));
        // The mask drops the vertical alignment bits, so only the horizontal centring is compared.
        QCOMPARE(dialog->list()->item(0, 1)->textAlignment() & Qt::AlignHorizontal_Mask, int(Qt::AlignHCenter));

        // Status FF: answered, not shown. Status 03: "The node has no response".
        link->feed({0xFF, 0x05, 0x00, 0x10, 0x00});
        // The second send is the acknowledgement of the hidden FF report.
        QTRY_COMPARE(link->sendCount(), size_t(2));
        link->feed({0x03, 0x07, 0x00, 0x20, 0x00});
        QTRY_COMPARE(dialog->list()->rowCount(), 2);
        QCOMPARE(row(dialog->list(), 1), (QStringList{"Response timeout", "7", "32", "The node has no response"}));
        QTRY_COMPARE(link->sendCount(), size_t(3));
        saveScreenshot(dialog.get(), "monitor-window.png");

        // Exit: nothing is sent to a serial gateway.
        dialog->exitButton()->click();
        // Exit stops the pump at once, and the send count stays at three.
        QVERIFY(!dialog->pumpRunning());
        QCOMPARE(link->sendCount(), size_t(3));
    }

    // Wider or narrower, only the Data column changes, and the columns fill the
    // list as long as the others fit.
    void monitorDataColumnTakesTheWidthTheWindowGains() {
        auto link = std::make_shared<ScriptedLink>();
        auto dialog = serialMonitor(link);
        QVERIFY(dialog);
        QTableWidget* list = dialog->list();
        const auto widths = [list] {
            QList<int> out;
            for (int c = 0; c < list->columnCount(); ++c) out.append(list->columnWidth(c));
            return out;
        };
        // Lets the first layout settle before the starting widths are read.
        QCoreApplication::processEvents();
        const QList<int> before = widths();
        const int viewport = list->viewport()->width();
        dialog->resize(dialog->width() + 240, dialog->height());
        // A resize reaches the viewport only through events, so the check polls until the extra
        // 240 pixels arrive.
        QTRY_COMPARE(list->viewport()->width(), viewport + 240);
        QList<int> expected = before;
        // All 240 gained pixels go to column 3, and the other columns keep their widths.
        expected[3] += 240;
        QCOMPARE(widths(), expected);
        int total = 0;
        for (int w : widths()) total += w;
        QCOMPARE(total, list->viewport()->width());
        dialog->resize(dialog->width() - 240, dialog->height());
        QTRY_COMPARE(widths(), before);
    }

    void serialMonitorThatCannotOpenItsPortSaysSoAndDoesNotOpen() {
        struct Case {
            serial::PortOpenError::Stage stage;
            QString message;
        };
        const Case cases[] = {
            {serial::PortOpenError::Stage::Open, QStringLiteral("Failing in opening serial port!")},
            {serial::PortOpenError::Stage::ReadLineState, QStringLiteral("Failing in reading serial port")},
            {serial::PortOpenError::Stage::WriteLineState, qtext(texts::PortLineStateWriteFailed)},
        };
        for (const Case& c : cases) {
            // Clearing the boxes before each case makes the comparison see only that case's
            // message.
            ui_->boxes.clear();
            opener_->failStage = c.stage;
            MonitorDialog dialog(nullptr, *ui_, *opener_, DatagramSocketFactory{});
            // Each scripted failure stage makes openSerial return false, with its own message.
            QVERIFY(!dialog.openSerial(onePort()));
            QCOMPARE(ui_->boxTexts(), QStringList{c.message});
        }
    }

    void theHundredFiftySecondReportEmptiesTheList() {
        auto link = std::make_shared<ScriptedLink>();
        auto dialog = serialMonitor(link);
        QVERIFY(dialog);
        // Start addresses 0 to 150, with empty data, fill the list to 151 rows.
        for (int i = 0; i < 151; ++i) link->feed({0x00, 0x05, 0x00, static_cast<std::uint8_t>(i), 0x00});
        QTRY_COMPARE(dialog->reportsHandled(), 151);
        QCOMPARE(dialog->list()->rowCount(), 151);
        // The 152nd report empties the list and then appears as its only row. Its start bytes 01
        // 00 give 256, and its data shows in lower-case hex as "ab ".
        link->feed({0x00, 0x09, 0x01, 0x00, 0x01, 0xAB});
        QTRY_COMPARE(dialog->reportsHandled(), 152);
        QCOMPARE(dialog->list()->rowCount(), 1);
        QCOMPARE(row(dialog->list(), 0), (QStringList{"Respond correctly", "9", "256", "ab "}));
    }

    void sendAnswersTheNextReportWithTheWrite() {
        auto link = std::make_shared<ScriptedLink>();
        auto dialog = serialMonitor(link);
        QVERIFY(dialog);
        // Send is disabled until the queued write has gone out as the answer to the next report.
        dialog->sendButton()->click();
        QVERIFY(!dialog->sendButton()->isEnabled());
        link->feed({0x00, 0x05, 0x00, 0x10, 0x00});
        QTRY_VERIFY(dialog->sendButton()->isEnabled());
        // The write frame replaces the acknowledgement. The address field "4000" gives bytes 40
        // 00, 04 is the number of data bytes, and 00 01 02 03 come from the default data field.
        QCOMPARE(link->sent(), (std::vector<LinkBytes>{{0x01, 0x40, 0x00, 0x04, 0x00, 0x01, 0x02, 0x03}}));
        // The report was shown all the same, and the next one is acknowledged.
        QCOMPARE(dialog->list()->rowCount(), 1);
        link->feed({0x00, 0x05, 0x00, 0x10, 0x00});
        QTRY_COMPARE(link->sendCount(), size_t(2));
        QCOMPARE(link->sent().back(), kSerialAck);
        QVERIFY(ui_->boxes.isEmpty());
    }

    // Each bad field shows its own message, leaves Send enabled and queues nothing. The next
    // report therefore gets only the plain acknowledgement.
    void sendRefusesBadFieldsWithTheirMessagesAndSendsNothing() {
        auto link = std::make_shared<ScriptedLink>();
        auto dialog = serialMonitor(link);
        QVERIFY(dialog);
        struct Case {
            const char* address;
            const char* data;
            const char* message;
        };
        const Case cases[] = {
            {"4000", "00,01", "Having inputted wrong data, please input correct data with hex as its format!"},
            {"4000", "00  01", "The input-data format is wrong! "},
            {"406E", "00 01 02", "Memory mapping address go beyond appointed range!"},
            {"", "00", "Please completely fill in the form!"},
        };
        for (const Case& c : cases) {
            ui_->boxes.clear();
            dialog->addressEdit()->setText(QLatin1String(c.address));
            dialog->dataEdit()->setText(QLatin1String(c.data));
            dialog->sendButton()->click();
            QCOMPARE(ui_->boxTexts(), QStringList{QLatin1String(c.message)});
            QVERIFY(dialog->sendButton()->isEnabled());
        }
        link->feed({0x00, 0x05, 0x00, 0x10, 0x00});
        QTRY_COMPARE(link->sent(), (std::vector<LinkBytes>{kSerialAck}));
    }

    void aSerialWriteWithoutAReportIsGivenUpWithTheReadMessage() {
        auto link = std::make_shared<ScriptedLink>();
        auto dialog = serialMonitor(link);
        QVERIFY(dialog);
        // No report arrives to carry the write, so after a while the write is given up with the
        // read-failure message. QTRY polls for up to its default five seconds.
        dialog->sendButton()->click();
        QTRY_COMPARE(ui_->boxTexts(), QStringList{"Failing in reading serial port!"});
        QVERIFY(dialog->sendButton()->isEnabled());
        // The dropped write does not answer a later report.
        link->feed({0x00, 0x05, 0x00, 0x10, 0x00});
        // The acknowledgement is the only thing sent; the given-up write is not sent later.
        QTRY_COMPARE(link->sent(), (std::vector<LinkBytes>{kSerialAck}));
    }

    void stopDisplayingKeepsAnsweringAndRecording() {
        auto link = std::make_shared<ScriptedLink>();
        auto dialog = serialMonitor(link);
        QVERIFY(dialog);
        const QString path = dir_->filePath(QStringLiteral("record"));
        // The queued answers go, in order, to the "Save data to hard disk?" question and then to
        // the file dialog.
        ui_->buttons.enqueue(qtext(texts::AppButtonOk));
        ui_->savePaths.enqueue(path);
        dialog->saveButton()->click();
        QCOMPARE(ui_->boxTexts(), QStringList{"Save data to hard disk?"});
        QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Stop Saving"));

        link->feed({0x00, 0x05, 0x00, 0x10, 0x02, 0x12, 0x34});
        QTRY_COMPARE(dialog->list()->rowCount(), 1);
        dialog->displayButton()->click();
        QCOMPARE(dialog->displayButton()->text(), QStringLiteral("Continue to Display"));
        // Report status 01 with data 03 shows "Respond abnormally " and "03 (Incorrect data)".
        // While display is stopped, it is counted, acknowledged and recorded, but not listed.
        link->feed({0x01, 0x05, 0x00, 0x10, 0x00, 0x03});
        QTRY_COMPARE(dialog->reportsHandled(), 2);
        QCOMPARE(dialog->list()->rowCount(), 1);
        QTRY_COMPARE(link->sendCount(), size_t(2));
        dialog->displayButton()->click();
        QCOMPARE(dialog->displayButton()->text(), QStringLiteral("Stop Displaying"));
        // Resuming the display clears the list; rows are not kept back for the paused stretch.
        QCOMPARE(dialog->list()->rowCount(), 0);

        // Stop Saving closes the record. The report that follows is not written.
        dialog->saveButton()->click();
        QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Save Content"));
        link->feed({0x00, 0x05, 0x00, 0x10, 0x00});
        QTRY_COMPARE(dialog->reportsHandled(), 3);
        // The default extension, "\n" line ends, both reports and nothing after Stop Saving.
        QCOMPARE(readFile(path + QStringLiteral(".txt")),
                 QStringLiteral("Status\t\tRespond correctly\nSlave Address\t5\nStarting Address\t16\n"
                                "Data/Exception Code\t12 34 \n\n"
                                "Status\t\tRespond abnormally \nSlave Address\t5\nStarting Address\t16\n"
                                "Data/Exception Code\t03 (Incorrect data)\n\n"));
    }

    void cancellingTheSaveQuestionOrTheFileDialogKeepsSavingOff() {
        auto link = std::make_shared<ScriptedLink>();
        auto dialog = serialMonitor(link);
        QVERIFY(dialog);
        // Cancel in the save question means the file dialog is never opened.
        ui_->buttons.enqueue(qtext(texts::AppButtonCancel));
        dialog->saveButton()->click();
        QCOMPARE(ui_->saveDialogs, 0);
        ui_->buttons.enqueue(qtext(texts::AppButtonOk));
        // The file dialog gets no scripted path, so it counts as cancelled and saving stays off.
        dialog->saveButton()->click();  // no path scripted: the file dialog is cancelled
        QCOMPARE(ui_->saveDialogs, 1);
        QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Save Content"));
    }

    // ------------------------------------------------ Values, "Show as" and the CSV log

    void valuesFollowTheCommandAndShowAsIsRememberedPerProjectFile() {
        // Slave 5 reads two registers from 16 (signed values), and a coil read of slave 6.
        Project project;
        // The comma expressions set several command fields on one line. Command 0 reads two
        // registers from 16 for slave 5, and command 1 reads three coils from 0 for slave 6.
        project.deviceKind = 3;
        project.subnet(0).commandCount = 2;
        auto& words = project.subnet(0).commands[0];
        words.slaveAddress = "5", words.functionCode = "3", words.startAddress = "16", words.dataCount = "2";
        words.dataFilter = "Fullword", words.byteSwap = "No Swap";
        auto& coils = project.subnet(0).commands[1];
        coils.slaveAddress = "6", coils.functionCode = "1", coils.startAddress = "0", coils.dataCount = "3";
        const QString projectPath = dir_->filePath(QStringLiteral("plant.kvx"));

        auto link = std::make_shared<ScriptedLink>();
        auto dialog = serialMonitor(link);
        QVERIFY(dialog);
        dialog->setProject(&project, projectPath);
        QTableWidget* list = dialog->list();
        // The Values column is the last column.
        const int values = list->columnCount() - 1;
        QVERIFY2(!dialog->values()->showAsBox()->isEnabled(), "nothing selected");
        // FF FE 00 07 shows as u16 values 65534 and 7. The coil byte 05 gives bits 1 0 1 for a
        // count of three, least significant bit first. Slave 9 has no command, so 41 AC is read as
        // one register, 0x41AC = 16812.
        link->feed({0x00, 0x05, 0x00, 0x10, 0x04, 0xFF, 0xFE, 0x00, 0x07});
        link->feed({0x00, 0x06, 0x00, 0x00, 0x01, 0x05});
        link->feed({0x00, 0x09, 0x00, 0x00, 0x02, 0x41, 0xAC});  // no command: registers
        link->feed({0x01, 0x05, 0x00, 0x10, 0x00, 0x02});        // exception: no values
        QTRY_COMPARE(list->rowCount(), 4);
        QCOMPARE(list->item(0, values)->text(), QStringLiteral("65534 7"));
        QCOMPARE(list->item(1, values)->text(), QStringLiteral("1 0 1"));
        QCOMPARE(list->item(2, values)->text(), QStringLiteral("16812"));
        QCOMPARE(list->item(3, values)->text(), QString());

        // Choosing s16 for the selected row's command shows all its rows again.
        list->selectRow(0);
        QComboBox* showAs = dialog->values()->showAsBox();
        QVERIFY(showAs->isEnabled());
        QCOMPARE(showAs->currentText(), QStringLiteral("u16"));
        showAs->setCurrentIndex(showAs->findText(QStringLiteral("s16")));
        // setCurrentIndex does not emit activated, which fires only on user choice, so the test
        // emits it itself.
        emit showAs->activated(showAs->currentIndex());
        QCOMPARE(list->item(0, values)->text(), QStringLiteral("-2 7"));
        // The Show-as choice applies only to rows of the selected row's command. Rows without that
        // command keep u16.
        QCOMPARE(list->item(2, values)->text(), QStringLiteral("16812"));  // another command keeps its type
        list->selectRow(2);
        QCOMPARE(showAs->currentText(), QStringLiteral("u16"));
        dialog->exitButton()->click();

        // A new window on the same project file shows that command as s16 at once.
        auto again = std::make_shared<ScriptedLink>();
        // The second window reads the choice back from QSettings under the same project path, so
        // its first row already shows s16.
        auto second = serialMonitor(again);
        QVERIFY(second);
        second->setProject(&project, projectPath);
        again->feed({0x00, 0x05, 0x00, 0x10, 0x04, 0xFF, 0xFE, 0x00, 0x07});
        QTRY_COMPARE(second->list()->rowCount(), 1);
        QCOMPARE(second->list()->item(0, values)->text(), QStringLiteral("-2 7"));
        second->exitButton()->click();
        // Removes the remembered choice so that it does not carry over into later runs. The key is
        // "monitorValues/" followed by the percent-encoded project path.
        QSettings().remove(QStringLiteral("monitorValues/") + QUrl::toPercentEncoding(projectPath));
    }

    void saveContentWritesTheCsvLogWhenTheNameEndsInCsv() {
        auto link = std::make_shared<ScriptedLink>();
        auto dialog = serialMonitor(link);
        QVERIFY(dialog);
        const QString path = dir_->filePath(QStringLiteral("log.csv"));
        ui_->buttons.enqueue(qtext(texts::AppButtonOk));
        ui_->savePaths.enqueue(path);
        dialog->saveButton()->click();
        QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Stop Saving"));
        link->feed({0x00, 0x05, 0x00, 0x10, 0x02, 0x12, 0x34});
        link->feed({0x03, 0x05, 0x00, 0x10, 0x00});
        QTRY_COMPARE(dialog->reportsHandled(), 2);
        dialog->saveButton()->click();
        QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Save Content"));
        // Lines end with "\r\n", so the text after the last line ending is empty. Four parts means
        // the header, two records and that empty tail.
        const QStringList lines = readFile(path).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QStringLiteral("time,command,slave,function,status,data,values"));
        // An ISO 8601 time with milliseconds and a UTC offset.
        const QString time = QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d");
        // The command and function fields are empty because this window has no project. The value
        // 4660 is 0x1234 read as one u16.
        QVERIFY2(QRegularExpression(QStringLiteral("^") + time + QStringLiteral(",,5,,Respond correctly,12 34,4660$"))
                     .match(lines[1])
                     .hasMatch(),
                 qPrintable(lines[1]));
        // A timeout report has no data and no values, so its line ends in two empty fields.
        QVERIFY2(QRegularExpression(QStringLiteral("^") + time + QStringLiteral(",,5,,Response timeout,,$"))
                     .match(lines[2])
                     .hasMatch(),
                 qPrintable(lines[2]));
        QCOMPARE(lines[3], QString());
        // A name ending in ".csv" writes only the CSV log; no ".txt" file is added.
        QVERIFY(!QFile::exists(path + QStringLiteral(".txt")));
    }

    void debugMonitorShowsBitsByTheReportsFunctionCodeAndLogsThem() {
        auto link = debugGateway(5, 3, 0);
        auto dialog = debugMonitor(link);
        QVERIFY(dialog);
        const QString path = dir_->filePath(QStringLiteral("debug.csv"));
        // This window takes the save path straight away; no question is scripted for it.
        ui_->savePaths.enqueue(path);
        dialog->saveButton()->click();
        QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Stop Saving"));
        link->feed(masterReport(0, 5, 1, 0x10, {0x05}));
        link->feed(masterReport(0, 5, 3, 0x10, {0x12, 0x34}));
        QTRY_COMPARE(dialog->list()->rowCount(), 2);
        const int values = dialog->list()->columnCount() - 1;
        // Row 1 is the older, function-1 report. Data 05 is shown as eight bits, least significant
        // first. Row 0, the newer function-3 report, shows 0x1234 as 4660.
        QCOMPARE(dialog->list()->item(1, values)->text(), QStringLiteral("1 0 1 0 0 0 0 0"));
        QCOMPARE(dialog->list()->item(0, values)->text(), QStringLiteral("4660"));
        dialog->saveButton()->click();
        QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Save Content"));
        const QStringList lines = readFile(path).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 4);
        // Unlike the serial monitor's log, the debug log fills the function field from the report.
        QVERIFY2(lines[1].endsWith(QStringLiteral(",,5,1,Respond correctly,05,1 0 1 0 0 0 0 0")), qPrintable(lines[1]));
        QVERIFY2(lines[2].endsWith(QStringLiteral(",,5,3,Respond correctly,12 34,4660")), qPrintable(lines[2]));
    }

    void trendPlotsTheChosenValueAndSavesPictureAndData() {
        auto link = std::make_shared<ScriptedLink>();
        auto dialog = serialMonitor(link);
        QVERIFY(dialog);
        TrendPane* trend = dialog->values()->trendPane();
        QVERIFY(trend->isHidden());
        // The report carries two registers, 1 and 2. Value number 2 of this row, the second
        // register, becomes the curve.
        link->feed({0x00, 0x05, 0x00, 0x10, 0x04, 0x00, 0x01, 0x00, 0x02});
        QTRY_COMPARE(dialog->list()->rowCount(), 1);
        dialog->list()->selectRow(0);
        dialog->values()->trendValueBox()->setValue(2);
        dialog->values()->addToTrendButton()->click();
        QVERIFY(!trend->isHidden());
        QCOMPARE(trend->buffer().curves().size(), size_t(1));
        // Three more points for slave 5 at start 16 put 10, 20 and 30 on the curve. The report
        // from slave 6 is shown but adds no point.
        for (std::uint8_t v : {10, 20, 30}) link->feed({0x00, 0x05, 0x00, 0x10, 0x04, 0x00, 0x01, 0x00, v});
        link->feed({0x00, 0x06, 0x00, 0x10, 0x04, 0x00, 0x01, 0x00, 0x63});  // another slave: not on this curve
        QTRY_COMPARE(dialog->reportsHandled(), 5);
        QTRY_VERIFY(trend->redraws() >= 1);
        QTRY_COMPARE(trend->drawnCurves().size(), 1);
        QTRY_COMPARE(trend->drawnCurves().first().size(), 3);
        QCOMPARE(trend->drawnCurves().first().at(2).y(), 30.0);

        // Paused: points are still kept, nothing is drawn.
        trend->pauseButton()->click();
        QCOMPARE(trend->pauseButton()->text(), QStringLiteral("Resume"));
        const int drawn = trend->redraws();
        link->feed({0x00, 0x05, 0x00, 0x10, 0x04, 0x00, 0x01, 0x00, 0x28});
        QTRY_COMPARE(dialog->reportsHandled(), 6);
        // Gives the trend's redraw time to run while paused, so an unwanted redraw would show up
        // in the count.
        QTest::qWait(250);
        QCOMPARE(trend->redraws(), drawn);
        // The point 0x28 = 40 is stored while paused, giving four points.
        QCOMPARE(trend->buffer().curves()[0].points.size(), size_t(4));
        trend->pauseButton()->click();
        QCOMPARE(trend->pauseButton()->text(), QStringLiteral("Pause"));
        QTRY_COMPARE(trend->drawnCurves().first().size(), 4);

        const QString picture = dir_->filePath(QStringLiteral("trend"));
        ui_->savePaths.enqueue(picture);
        trend->savePictureButton()->click();
        // ".png" is added to the extension-less picture path, and the file starts with the PNG
        // signature.
        QFile png(picture + QStringLiteral(".png"));
        QVERIFY(png.open(QIODevice::ReadOnly));
        QCOMPARE(png.read(4), QByteArray("\x89PNG"));
        const QString data = dir_->filePath(QStringLiteral("trend.csv"));
        ui_->savePaths.enqueue(data);
        trend->saveDataButton()->click();
        // SkipEmptyParts drops the empty tail. That leaves the header line and one line for each
        // of the four points, the last with 40.
        const QStringList lines = readFile(data).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], QStringLiteral("time_ms,slave5-start16-fc3#2 (u16)"));
        QVERIFY2(lines[4].endsWith(QStringLiteral(",40")), qPrintable(lines[4]));

        // Eight curves at most.
        for (int v = 1; v <= 9; ++v) {  // value 2 is on already: the ninth is one too many
            dialog->values()->trendValueBox()->setValue(v);
            dialog->values()->addToTrendButton()->click();
        }
        // Adding value 2 again adds no curve and shows no message. The only message comes from the
        // ninth curve being refused.
        QCOMPARE(trend->buffer().curves().size(), size_t(8));
        QCOMPARE(ui_->boxTexts(), QStringList{"The trend shows at most 8 curves."});
        dialog->exitButton()->click();
    }

    // ------------------------------------------------ Monitor/Modify, Ethernet

    void ethernetMonitorStartsTheStreamAndTakesReportsFromTheGatewayOnly() {
        auto exchange = std::make_shared<DatagramExchange>();
        // The factory makes scripted sockets that share one exchange, so the test sees every
        // datagram the window sends.
        MonitorDialog dialog(nullptr, *ui_, *opener_,
                             [exchange] { return std::make_unique<ScriptedSocket>(exchange); });
        QVERIFY(dialog.openEthernet(true, "127.0.0.1"));
        dialog.show();
        QCOMPARE(headers(dialog.list()), (QStringList{"Serial port index", "Status", "Slave Address",
                                                      "Starting Address", "Data/Exception Code", "Values"}));
        // Opening sends the start frame to the gateway address on UDP port 18802.
        QTRY_COMPARE(exchange->sendCount(), size_t(1));
        QCOMPARE(exchange->sent()[0].bytes, kEthernetStart);
        QCOMPARE(exchange->sent()[0].address, std::string("127.0.0.1"));
        QCOMPARE(exchange->sent()[0].port, std::uint16_t(18802));

        // Another host's datagram is ignored; the gateway's is shown and acknowledged.
        exchange->deliver(ethernetReport(0, 0, 9, 1, {0x55}), "127.0.0.2");
        // Only datagrams from the gateway's address count. The window shows port byte 1 as "2",
        // status 1 as "Respond abnormally ", and the data 00 00 00 02 as "2".
        exchange->deliver(ethernetReport(1, 1, 5, 16, {0, 0, 0, 2}), "127.0.0.1");
        QTRY_COMPARE(dialog.list()->rowCount(), 1);
        QCOMPARE(row(dialog.list(), 0), (QStringList{"2", "Respond abnormally ", "5", "16", "2"}));
        QTRY_COMPARE(exchange->sendCount(), size_t(2));
        QCOMPARE(exchange->sent()[1].bytes, kEthernetAck);

        dialog.sendButton()->click();
        exchange->deliver(ethernetReport(0, 0, 5, 16, {0x12}), "127.0.0.1");
        QTRY_COMPARE(exchange->sendCount(), size_t(3));
        // The queued write replaces the acknowledgement of the next report. Byte 7 gives 10 bytes
        // after the header, which includes the address bytes 40 00 and the default data 00 01 02
        // 03.
        QCOMPARE(exchange->sent()[2].bytes,
                 (Bytes{0, 0, 0, 0x10, 0, 0, 0, 0x0A, 0, 0, 0, 1, 0x40, 0x00, 0x00, 0x01, 0x02, 0x03}));
        QTRY_VERIFY(dialog.sendButton()->isEnabled());

        // Exit ends the stream with the stop frame and closes the socket.
        dialog.exitButton()->click();
        QCOMPARE(exchange->sent().back().bytes, kEthernetStop);
        QVERIFY(exchange->socketClosed());
        QVERIFY(ui_->boxes.isEmpty());
    }

    void ethernetMonitorClosesWhenTheSearchWasCancelled() {
        auto exchange = std::make_shared<DatagramExchange>();
        MonitorDialog dialog(nullptr, *ui_, *opener_,
                             [exchange] { return std::make_unique<ScriptedSocket>(exchange); });
        // openEthernet(false, ...) is the case of a cancelled search. It fails before any socket
        // is made.
        QVERIFY(!dialog.openEthernet(false, "127.0.0.1"));
        QVERIFY(!exchange->socketMade());
    }

    // ------------------------------------------------ the debug-mode monitor

    void debugMonitorReadsTheLayoutAndShowsTheNewestReportOnTop() {
        auto link = debugGateway(5, 3, 0);
        auto dialog = debugMonitor(link);
        QVERIFY(dialog);
        // The debug monitor opens its port at 19200, unlike the monitor's 115200.
        QCOMPARE(opener_->requests[0].line.baudRate, 19200);
        QCOMPARE(headers(dialog->list()), (QStringList{"Index", "Status", "Slave Address", "Function Code",
                                                       "Starting Address", "Data/Exception Code", "Values"}));
        // Opening sends the information request first and then the start frame.
        QTRY_COMPARE(link->sent(), (std::vector<LinkBytes>{{0xD0, 0x00, 0xD0}, kDebugStart}));
        // Six equal columns across the list.
        const int width = dialog->list()->viewport()->width();
        QCOMPARE(dialog->list()->columnWidth(0), width / 6);

        link->feed(masterReport(0, 5, 3, 0x10, {0x12, 0x34}));
        QTRY_COMPARE(dialog->list()->rowCount(), 1);
        // Rows are numbered from 1. The debug window shows data with a leading space and in
        // upper-case hex.
        QCOMPARE(row(dialog->list(), 0), (QStringList{"1", "Respond correctly", "5", "3", "16", " 12 34"}));
        QCOMPARE(dialog->readDataBox()->toPlainText(), QStringLiteral(" 12 34"));
        QTRY_COMPARE(link->sendCount(), size_t(3));
        // The third frame sent is the acknowledgement of that report.
        QCOMPARE(link->sent()[2], kDebugAck);

        // Status FF raises the index without a row; the next row goes on top.
        link->feed(masterReport(0xFF, 5, 3, 0x10, {}));
        link->feed(masterReport(2, 7, 16, 0x20, {0xAB}));
        QTRY_COMPARE(dialog->list()->rowCount(), 2);
        // The FF report took index 2 without a row, so this report is numbered 3. Status 2 reads
        // "Respond incorrectly", and start 0x20 shows as 32.
        QCOMPARE(row(dialog->list(), 0), (QStringList{"3", "Respond incorrectly", "7", "16", "32", " AB"}));
        // The read-data box always follows the newest report.
        QCOMPARE(dialog->readDataBox()->toPlainText(), QStringLiteral(" AB"));
        QTRY_COMPARE(link->sendCount(), size_t(5));
        saveScreenshot(dialog.get(), "debug-monitor-window.png");

        // A click on the older row puts its data into the read-data box.
        dialog->clickRow(1);
        QCOMPARE(dialog->readDataBox()->toPlainText(), QStringLiteral(" 12 34"));

        // Clear empties the list and the read-data box and restarts the numbering at 1.
        dialog->clearButton()->click();
        QCOMPARE(dialog->list()->rowCount(), 0);
        QVERIFY(dialog->readDataBox()->toPlainText().isEmpty());
        link->feed(masterReport(0, 5, 3, 0x10, {}));
        QTRY_COMPARE(dialog->list()->rowCount(), 1);
        QCOMPARE(dialog->list()->item(0, 0)->text(), QStringLiteral("1"));
    }

    // While the user looks at a row (clicked, or scrolled away from the top)
    // new rows wait above the view and a line counts them; a click on the line
    // or a return to the top shows them and follows the newest again.
    void debugListHoldsStillWhileTheUserLooksAtARow() {
        auto link = debugGateway(5, 3, 0);
        auto dialog = debugMonitor(link);
        QVERIFY(dialog);
        QTableWidget* list = dialog->list();
        QPushButton* line = dialog->newRowsLine();
        QTRY_COMPARE(link->sent().size(), size_t(2));
        int reports = 0;
        // Each fed report carries its own number as data. The lambda waits until the row has
        // arrived before feeding the next one.
        const auto feed = [&](int n) {
            for (int i = 0; i < n; ++i) {
                link->feed(masterReport(0, 5, 3, 0x10, {static_cast<std::uint8_t>(reports)}));
                ++reports;
                QTRY_COMPARE(list->rowCount(), reports);
            }
        };
        // Reads the index of the row drawn at the top of the viewport, not of row 0.
        const auto topIndex = [list] { return list->item(list->rowAt(0), 0)->text(); };
        // Thirty rows overflow the 600-pixel window, so the list gets a scroll range.
        feed(30);
        QVERIFY(list->verticalScrollBar()->maximum() > 0);
        QVERIFY(!line->isVisible());
        QCOMPARE(topIndex(), QStringLiteral("30"));

        // A click on the fourth row: the rows stay where they are.
        QTableWidgetItem* clicked = list->item(3, 0);
        const QRect where = list->visualItemRect(clicked);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, where.center());
        // With the newest row on top, the fourth row down is index 27, counting 30, 29, 28, 27.
        QCOMPARE(clicked->text(), QStringLiteral("27"));
        feed(3);
        QCOMPARE(topIndex(), QStringLiteral("30"));
        // The clicked row keeps its place on screen while three rows are added above the view.
        QCOMPARE(list->visualItemRect(clicked), where);
        QCOMPARE(list->itemAt(where.center()), clicked);
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), qtext(Message{texts::DebugNewRowsWaiting, {"3"}}));

        // The line shows them: the newest on top again, and following.
        line->click();
        QVERIFY(!line->isVisible());
        // The line click brings the list back to the newest row, 33, and following resumes, so 34
        // goes on top.
        QCOMPARE(topIndex(), QStringLiteral("33"));
        feed(1);
        QCOMPARE(topIndex(), QStringLiteral("34"));

        // Scrolled down by the user: held; back at the top: following.
        QScrollBar* bar = list->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        const QString shown = topIndex();
        feed(1);
        QCOMPARE(topIndex(), shown);
        // A single waiting row uses its own singular text, which has no count.
        QCOMPARE(line->text(), qtext(Message{texts::DebugNewRowWaiting, {}}));
        // Scrolling back to the top hides the line and shows the newest row, 35.
        bar->setValue(0);
        QVERIFY(!line->isVisible());
        QCOMPARE(topIndex(), QStringLiteral("35"));
        feed(1);
        QCOMPARE(topIndex(), QStringLiteral("36"));
    }

    void debugMonitorSlaveLayoutHasThreeColumns() {
        auto link = debugGateway(6, 0, 1);
        auto dialog = debugMonitor(link);
        QVERIFY(dialog);
        // Protocol byte 1 in the information answer selects the slave layout, which has only
        // Index, Status and Data before Values.
        QCOMPARE(headers(dialog->list()), (QStringList{"Index", "Status", "Data", "Values"}));
        const int w = dialog->list()->viewport()->width();
        // The Data column takes 7.5 twelfths of the viewport width, truncated to an int.
        QCOMPARE(dialog->list()->columnWidth(2), int(w * 7.5 / 12.0));
        Bytes report{0xD3, 0xF5, 0x00, 0x01, 0x02};
        report.push_back(sumOf(report));
        link->feed(report);
        QTRY_COMPARE(dialog->list()->rowCount(), 1);
        // In the slave layout, the data shows in lower case with a trailing space.
        QCOMPARE(row(dialog->list(), 0), (QStringList{"1", "Modbus->PROFIBUS", "01 02 "}));
    }

    void debugMonitorRefusesABadInformationAnswer() {
        struct Case {
            const char* name;
            Bytes answer;
            QString message;
        };
        Bytes badSum = informationAnswer(5, 3, 0);
        // Flipping the low bit of the sum byte leaves the version bytes valid but the answer
        // unusable.
        badSum[15] ^= 1;
        const Case cases[] = {
            {"silent gateway", {}, QStringLiteral("Product version does not match!")},
            {"bad sum", badSum, QStringLiteral("Product version does not match!")},
            {"subnet protocol 2", informationAnswer(5, 3, 2), QStringLiteral("the gateway's sub network is illegal.")},
        };
        for (const Case& c : cases) {
            ui_->boxes.clear();
            const Bytes answer = c.answer;
            // This link answers every frame with the case's bytes, including the empty answer of a
            // silent gateway.
            opener_->links.push_back(std::make_shared<ScriptedLink>(
                [answer](const LinkBytes&) { return answer; }));
            DebugMonitorDialog dialog(nullptr, *ui_, *opener_);
            QVERIFY2(!dialog.open(onePort()), c.name);
            QCOMPARE(ui_->boxTexts(), QStringList{c.message});
            // A refused answer leaves the pump stopped, so no start frame follows.
            QVERIFY(!dialog.pumpRunning());
        }
    }

    void debugSendIsTheAnswerToTheNextReport() {
        auto link = debugGateway(5, 3, 0);
        auto dialog = debugMonitor(link);
        QVERIFY(dialog);
        QTRY_COMPARE(link->sendCount(), size_t(2));
        dialog->dataEdit()->setText(QStringLiteral("0a 1b"));
        dialog->sendButton()->click();
        QVERIFY(dialog->complaintField()->text().isEmpty());
        link->feed(masterReport(0, 5, 3, 0x10, {}));
        QTRY_COMPARE(link->sendCount(), size_t(3));
        // The frame is D4, a length of 5, then 01, the address 40 00 from the default address
        // field, the data 0A 1B, and the sum. 0xD4 + 05 + 01 + 40 + 00 + 0A + 1B = 319, and 319
        // mod 256 = 0x3F.
        QCOMPARE(link->sent()[2], (LinkBytes{0xD4, 0x05, 0x01, 0x40, 0x00, 0x0A, 0x1B, 0x3F}));

        // Bad data: the red field; an address out of range: a message that
        // does not hold the reports up. Neither sends anything.
        dialog->dataEdit()->setText(QStringLiteral("0a,1b"));
        dialog->sendButton()->click();
        QCOMPARE(dialog->complaintField()->text(), QStringLiteral("Illegal character!"));
        // Bad data shows in the red complaint field instead of a message box.
        QCOMPARE(dialog->complaintField()->palette().color(QPalette::WindowText), QColor(Qt::red));
        dialog->dataEdit()->setText(QStringLiteral("0a 1b"));
        dialog->addressEdit()->setText(QStringLiteral("3FFF"));
        dialog->sendButton()->click();
        QVERIFY(dialog->complaintField()->text().isEmpty());
        // An address below 0x4000 empties the complaint field and shows a box, and the write is
        // dropped.
        QCOMPARE(ui_->boxTexts(), QStringList{"The range should be from 0x4000 to 0x40F3"});
        link->feed(masterReport(0, 5, 3, 0x10, {}));
        QTRY_COMPARE(link->sendCount(), size_t(4));
        // Neither refused write was queued, so the next report gets the plain acknowledgement.
        QCOMPARE(link->sent()[3], kDebugAck);
    }

    void stopDisplayingHidesButStillAnswers() {
        auto link = debugGateway(5, 3, 0);
        auto dialog = debugMonitor(link);
        QVERIFY(dialog);
        dialog->displayButton()->click();
        QCOMPARE(dialog->displayButton()->text(), QStringLiteral("Continue to Display"));
        link->feed(masterReport(0, 5, 3, 0x10, {}));
        // The three sends are the information request, the start frame and the acknowledgement of
        // the hidden report.
        QTRY_COMPARE(link->sendCount(), size_t(3));
        QCOMPARE(dialog->list()->rowCount(), 0);
        dialog->displayButton()->click();
        link->feed(masterReport(0, 5, 3, 0x10, {}));
        QTRY_COMPARE(dialog->list()->rowCount(), 1);
        // Reports not displayed were not counted.
        QCOMPARE(dialog->list()->item(0, 0)->text(), QStringLiteral("1"));
    }

    void debugSaveWritesTheShownRowsNewestFirst() {
        auto link = debugGateway(5, 3, 0);
        auto dialog = debugMonitor(link);
        QVERIFY(dialog);
        link->feed(masterReport(0, 5, 3, 0x10, {0x12}));
        link->feed(masterReport(3, 6, 4, 0x11, {}));
        QTRY_COMPARE(dialog->list()->rowCount(), 2);
        const QString path = dir_->filePath(QStringLiteral("debug.txt"));
        ui_->savePaths.enqueue(path);
        dialog->saveButton()->click();
        QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Stop Saving"));
        // The file is written only when saving stops, not when it starts.
        QVERIFY(!QFile::exists(path));
        dialog->saveButton()->click();
        QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Save Content"));
        // A fixed header line comes first, then the rows newest first. Fields are tab-separated,
        // with doubled tabs after Slave Address and Starting Address, and lines end with "\r\n". A
        // timeout row has empty data, so it ends in two tabs.
        QCOMPARE(readFile(path),
                 QStringLiteral("Index     Status       Slave Address        Function Code   Starting Address"
                                "       Data/Exception Code\r\n"
                                "2\tResponse timeout\t6\t\t4\t17\t\t\r\n"
                                "1\tRespond correctly\t5\t\t3\t16\t\t 12\r\n"));
    }

    void debugListKeepsTheLatestRowsAndSaveWritesTheWholeSession() {
        auto link = debugGateway(5, 3, 0);
        auto dialog = debugMonitor(link);
        QVERIFY(dialog);
        // A burst of the list's cap plus 25 reports, sent as one feed.
        const int reports = static_cast<int>(monitor::kMaxDebugRows) + 25;
        Bytes burst;
        for (int i = 0; i < reports; ++i) {
            const Bytes r = masterReport(0, 5, 3, static_cast<std::uint16_t>(i), {});
            burst.insert(burst.end(), r.begin(), r.end());
        }
        link->feed(burst);
        // Every report is acknowledged, plus the information request and the start frame. The
        // 60-second timeout leaves room to work through the long burst.
        QTRY_COMPARE_WITH_TIMEOUT(link->sendCount(), size_t(reports) + 2, 60000);
        QTRY_COMPARE(dialog->list()->item(0, 0)->text(), QString::number(reports));
        // The oldest rows scrolled away; the list stops at its cap.
        QCOMPARE(dialog->list()->rowCount(), int(monitor::kMaxDebugRows));
        // The 25 oldest rows are dropped, so the bottom row is index 26.
        QCOMPARE(dialog->list()->item(dialog->list()->rowCount() - 1, 0)->text(), QStringLiteral("26"));

        const QString path = dir_->filePath(QStringLiteral("long.txt"));
        ui_->savePaths.enqueue(path);
        // Two clicks start and stop saving. The file then holds every report of the session, not
        // only the rows the list still shows.
        dialog->saveButton()->click();
        dialog->saveButton()->click();
        const QStringList lines = readFile(path).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), reports + 1);
        QVERIFY(lines[0].startsWith(QStringLiteral("Index")));
        // Index i carries start address i - 1 because the loop started at 0.
        QCOMPARE(lines[1], QStringLiteral("%1\tRespond correctly\t5\t\t3\t%2\t\t").arg(reports).arg(reports - 1));
        QCOMPARE(lines.last(), QStringLiteral("1\tRespond correctly\t5\t\t3\t0\t\t"));
    }

    void lostPortEndsTheSessionWithTheCauseAndSendWaitsForTheNextOpen() {
        // Both windows: the status says the link was lost, Send is off, and
        // nothing claims the port failed to open.
        auto serialLink = std::make_shared<ScriptedLink>();
        auto serial = serialMonitor(serialLink);
        QVERIFY(serial);
        QVERIFY(serial->statusLabel()->text().isEmpty());
        // Losing the link stops the pump. The window shows the cause in its status label instead
        // of a message box and disables Send.
        serialLink->unplug();
        QTRY_VERIFY(!serial->pumpRunning());
        QCOMPARE(serial->statusLabel()->text(), QStringLiteral("The connection to the gateway was lost."));
        QVERIFY(!serial->sendButton()->isEnabled());
        QVERIFY(ui_->boxTexts().isEmpty());
        // The port opened again: Send is back and the status is clear.
        opener_->links.push_back(std::make_shared<ScriptedLink>());
        // Opening again, with a new queued link, enables Send and clears the status.
        QVERIFY(serial->openSerial(onePort()));
        QVERIFY(serial->sendButton()->isEnabled());
        QVERIFY(serial->statusLabel()->text().isEmpty());
        serial->exitButton()->click();

        auto debugLink = debugGateway(5, 3, 0);
        auto debug = debugMonitor(debugLink);
        QVERIFY(debug);
        debugLink->feed(masterReport(0, 5, 3, 0x10, {0x12}));
        QTRY_COMPARE(debug->list()->rowCount(), 1);
        debugLink->unplug();
        QTRY_VERIFY(!debug->pumpRunning());
        QCOMPARE(debug->statusLabel()->text(), QStringLiteral("The connection to the gateway was lost."));
        QVERIFY(!debug->sendButton()->isEnabled());
        QVERIFY(ui_->boxTexts().isEmpty());
        auto again = debugGateway(5, 3, 0);
        opener_->links.push_back(again);
        QVERIFY(debug->open(onePort()));
        QVERIFY(debug->sendButton()->isEnabled());
        QVERIFY(debug->statusLabel()->text().isEmpty());
        // Reopening the debug window starts with an empty list.
        QCOMPARE(debug->list()->rowCount(), 0);
        debug->exitButton()->click();
    }

    void stopDebugAndExitAsksFromFirmware53On() {
        struct Case {
            std::uint8_t major;
            std::uint8_t minor;
            QString answer;
            bool asks;
            bool leaves;
        };
        const Case cases[] = {
            {5, 2, QString(), false, false},
            {5, 3, qtext(texts::AppButtonYes), true, true},
            {6, 0, qtext(texts::AppButtonNo), true, false},
        };
        for (const Case& c : cases) {
            ui_->boxes.clear();
            auto link = debugGateway(c.major, c.minor, 0);
            auto dialog = debugMonitor(link);
            QVERIFY(dialog);
            QTRY_COMPARE(link->sendCount(), size_t(2));
            // An empty answer means no button is queued. The question is then expected not to be
            // asked at all.
            if (!c.answer.isEmpty()) ui_->buttons.enqueue(c.answer);
            dialog->stopDebugButton()->click();
            // Stop Debug and Exit hides the window in every case.
            QVERIFY(!dialog->isVisible());
            QCOMPARE(ui_->boxTexts().contains(
                         QStringLiteral("Tessaly in debug state, whether changes to the configuration state?")),
                     c.asks);
            // The leave frame follows the stop frame only when the question is answered Yes.
            std::vector<LinkBytes> expected{{0xD0, 0x00, 0xD0}, kDebugStart, kDebugStop};
            if (c.leaves) expected.push_back(kDebugLeave);
            QCOMPARE(link->sent(), expected);
        }
    }

    void exitStopsTheReportsWithoutLeavingAndEnterDoesNotClose() {
        auto link = debugGateway(6, 0, 3);
        auto dialog = debugMonitor(link);
        QVERIFY(dialog);
        QTRY_COMPARE(link->sendCount(), size_t(2));
        // Neither Return on the dialog nor Enter in the data field closes it.
        QTest::keyClick(dialog.get(), Qt::Key_Return);
        QTest::keyClick(dialog->dataEdit(), Qt::Key_Enter);
        QVERIFY(dialog->isVisible());
        dialog->exitButton()->click();
        QVERIFY(!dialog->isVisible());
        QVERIFY(ui_->boxes.isEmpty());
        // Exit sends only the stop frame: no question is asked and no leave frame is sent.
        QCOMPARE(link->sent(), (std::vector<LinkBytes>{{0xD0, 0x00, 0xD0}, kDebugStart, kDebugStop}));
    }
};

// ---------------------------------------------------------------- the Debug command

namespace {

// What the Debug command opened, in order, and what it showed.
struct CommandRun {
    // The names of the modal windows, in the order the driver met them.
    QStringList windows;
    // The message-box texts collected over the whole run.
    QStringList messages;
};

}  // namespace

class DebugCommandTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScriptedUi> ui_;
    std::unique_ptr<RecentFiles> recent_;
    std::unique_ptr<ScriptedOpener> opener_;
    NoSystemPorts noPorts_;

    // Only the scripted port source and opener are used. Without withPort, no port is listed.
    // newProject gives the window a project before the command runs.
    std::unique_ptr<MainWindow> openWindow(bool withPort) {
        auto w = std::make_unique<MainWindow>(*ui_, *recent_);
        w->setPortSource(&noPorts_);
        w->setPortOpener(opener_.get());
        if (withPort) w->addSerialPorts({QLatin1String(kPort)});
        w->newProject();
        w->show();
        return w;
    }

    // Runs Debug, answering the windows it opens: OK in the port dialog, the
    // firmware entry `firmware` (-1: Cancel), and Exit in a monitor window.
    CommandRun runDebug(MainWindow& w, int firmware) {
        // Triggering Debug runs a chain of modal dialogs, each in its own nested event loop, and
        // returns only when the chain ends. A 20 ms timer, serviced by those loops, answers
        // whichever dialog is the active modal widget.
        CommandRun run;
        QTimer driver;
        driver.setInterval(20);
        connect(&driver, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* ports = qobject_cast<PortDialog*>(modal)) {
                run.windows.append(QStringLiteral("ports"));
                ports->okButton()->click();
            } else if (auto* versions = qobject_cast<FirmwareVersionDialog*>(modal)) {
                run.windows.append(QStringLiteral("firmware"));
                if (firmware < 0) {
                    versions->cancelButton()->click();
                } else {
                    versions->versionBox()->setCurrentIndex(firmware);
                    versions->okButton()->click();
                }
            } else if (auto* monitor = qobject_cast<MonitorDialog*>(modal)) {
                run.windows.append(QStringLiteral("monitor"));
                monitor->exitButton()->click();
            } else if (auto* debug = qobject_cast<DebugMonitorDialog*>(modal)) {
                run.windows.append(QStringLiteral("debug monitor"));
                debug->exitButton()->click();
            } else if (auto* search = qobject_cast<SearchDialog*>(modal)) {
                run.windows.append(QStringLiteral("search"));
                search->reject();
            }
        });
        driver.start();
        w.action(Cmd::Debug)->trigger();
        driver.stop();
        // The boxes are read after trigger returns, so they cover every message of the run.
        run.messages = ui_->boxTexts();
        return run;
    }

private slots:
    void init() {
        ui_ = std::make_unique<ScriptedUi>();
        recent_ = std::make_unique<RecentFiles>(false);
        opener_ = std::make_unique<ScriptedOpener>();
    }

    void debugIsEnabledForTheSerialGateway() {
        auto w = openWindow(true);
        QVERIFY(w->action(Cmd::Debug)->isEnabled());
    }

    void olderFirmwareOpensMonitorModify() {
        auto w = openWindow(true);
        opener_->links.push_back(std::make_shared<ScriptedLink>());
        // Entry 1, "4.X or 3.X", leads to the plain monitor at 115200 and only one port open.
        const CommandRun run = runDebug(*w, 1);
        QCOMPARE(run.windows, (QStringList{"ports", "firmware", "monitor"}));
        QVERIFY(run.messages.isEmpty());
        QCOMPARE(opener_->requests.size(), size_t(1));
        QCOMPARE(opener_->requests[0].line.baudRate, 115200);
    }

    void projectsWithoutTheCurrentFlagSkipTheFirmwareQuestion() {
        auto w = openWindow(true);
        // With this flag off, the firmware question is skipped and the plain monitor opens.
        w->project().flags.extendedSettingsFlag = false;
        opener_->links.push_back(std::make_shared<ScriptedLink>());
        const CommandRun run = runDebug(*w, 0);
        QCOMPARE(run.windows, (QStringList{"ports", "monitor"}));
    }

    void cancellingTheFirmwareQuestionOpensNothing() {
        auto w = openWindow(true);
        const CommandRun run = runDebug(*w, -1);
        QCOMPARE(run.windows, (QStringList{"ports", "firmware"}));
        // Cancelling the firmware question leaves no port request in the opener.
        QVERIFY(opener_->requests.empty());
    }

    void withoutAnyPortNothingOpens() {
        auto w = openWindow(false);
        const CommandRun run = runDebug(*w, 0);
        QCOMPARE(run.windows, (QStringList{"ports", "firmware"}));
        // With no port listed, the port dialog's OK still leads on. The open then fails with its
        // message, and no request is made.
        QCOMPARE(run.messages, QStringList{"Failing in opening serial port!"});
        QVERIFY(opener_->requests.empty());
    }

    void currentFirmwareIsSwitchedIntoTheDebugStateFirst() {
        auto w = openWindow(true);
        gatewaysim::GatewayEngine engine(gatewaysim::DeviceOptions{4, 6, 1, 244});
        // The first queued link goes to the switch into the debug state, and the second to the
        // debug monitor's own open. Both opens are at 19200.
        opener_->links.push_back(std::make_shared<gatewaysim::SimulatedLink>(engine));
        opener_->links.push_back(debugGateway(6, 1, 0));
        const CommandRun run = runDebug(*w, 0);
        QCOMPARE(run.windows, (QStringList{"ports", "firmware", "debug monitor"}));
        QVERIFY(run.messages.isEmpty());
        QVERIFY(engine.state() == serial::OperatingState::Debug);
        QCOMPARE(opener_->requests.size(), size_t(2));
        QCOMPARE(opener_->requests[0].line.baudRate, 19200);
        QCOMPARE(opener_->requests[1].line.baudRate, 19200);
    }

    void aGatewayThatDoesNotConfirmTheSwitchGetsNoMonitor() {
        auto w = openWindow(true);
        gatewaysim::GatewayEngine engine(gatewaysim::DeviceOptions{4, 6, 1, 244});
        // Once the engine is set silent, it does not confirm the switch. The run stops with a
        // message and opens no second link.
        engine.setFault(0x0F, gatewaysim::Fault{gatewaysim::FaultKind::Silent});
        opener_->links.push_back(std::make_shared<gatewaysim::SimulatedLink>(engine));
        const CommandRun run = runDebug(*w, 0);
        QCOMPARE(run.windows, (QStringList{"ports", "firmware"}));
        QCOMPARE(run.messages, QStringList{"Conversion to debug mode failed!"});
        QCOMPARE(opener_->requests.size(), size_t(1));
    }

    void firmwareFiveGoesStraightToTheDebugMonitor() {
        auto w = openWindow(true);
        gatewaysim::GatewayEngine engine(gatewaysim::DeviceOptions{4, 5, 2, 244});
        opener_->links.push_back(std::make_shared<gatewaysim::SimulatedLink>(engine));
        opener_->links.push_back(debugGateway(5, 2, 0));
        const CommandRun run = runDebug(*w, 0);
        QCOMPARE(run.windows, (QStringList{"ports", "firmware", "debug monitor"}));
        // For this engine, no switch is made: the debug monitor opens, and the engine stays in the
        // Communication state.
        QVERIFY(engine.state() == serial::OperatingState::Communication);
    }
};

// ---------------------------------------------------------------- against korvex-gatewaysim

// Built without the simulator: these tests are skipped.
#ifndef KORVEX_GATEWAYSIM
#define KORVEX_GATEWAYSIM ""
#endif

namespace {

// korvex-gatewaysim on a pseudo-terminal of its own.
class Simulator {
public:
    explicit Simulator(const QStringList& args) {
        // Without a simulator path, no process is started and path() stays empty.
        if (QStringLiteral(KORVEX_GATEWAYSIM).isEmpty()) return;
        process_.setProgram(QStringLiteral(KORVEX_GATEWAYSIM));
        process_.setArguments(args);
        process_.start();
        // The simulator's first output line is the path of its pseudo-terminal. If start or output
        // does not arrive within five seconds, path() stays empty.
        if (process_.waitForStarted(5000) && process_.waitForReadyRead(5000))
            path_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    }
    ~Simulator() {
        process_.terminate();
        // Kills the process if it has not exited three seconds after terminate. The second wait
        // then collects it after the kill.
        if (!process_.waitForFinished(3000)) process_.kill();
        process_.waitForFinished(3000);
    }
    const QString& path() const { return path_; }

private:
    QProcess process_;
    QString path_;
};

bool anyRowData(const QTableWidget* list, int column, const QString& prefix) {
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->item(r, column) && list->item(r, column)->text().startsWith(prefix)) return true;
    return false;
}

}  // namespace

// The real port code and the simulator's report streams over a pseudo-terminal:
// rows arrive, and a write reaches the gateway's output memory (a later report
// of the command that writes from 4000 carries the written bytes).
class GatewaysimMonitorTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScriptedUi> ui_;
    std::unique_ptr<RecentFiles> recent_;
    NoSystemPorts noPorts_;

private slots:
    void init() {
        ui_ = std::make_unique<ScriptedUi>();
        recent_ = std::make_unique<RecentFiles>(false);
    }

    void serialMonitorShowsTheStreamAndItsWriteComesBack() {
        if (QStringLiteral(KORVEX_GATEWAYSIM).isEmpty()) QSKIP("built without korvex-gatewaysim");
        Simulator sim({"--device-type", "4", "--monitor", "--baud", "115200", "--report-rate", "50"});
        QVERIFY(!sim.path().isEmpty());
        serial::SerialPorts ports;
        ports.lists.ports = {sim.path().toStdString()};
        io::SerialPortOpener opener;
        MonitorDialog dialog(nullptr, *ui_, opener, DatagramSocketFactory{});
        // io::SerialPortOpener opens the real pseudo-terminal instead of a scripted link.
        QVERIFY(dialog.openSerial(ports));
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.list()->rowCount() >= 3, 10000);
        dialog.dataEdit()->setText(QStringLiteral("aa bb"));
        dialog.sendButton()->click();
        // Column 3 is the Data column. The written bytes come back at the start of a later
        // report's data.
        QTRY_VERIFY_WITH_TIMEOUT(anyRowData(dialog.list(), 3, QStringLiteral("aa bb 00")), 10000);
        dialog.exitButton()->click();
        QVERIFY(ui_->boxes.isEmpty());
    }

    void debugCommandSwitchesTheGatewayAndShowsItsReports() {
        if (QStringLiteral(KORVEX_GATEWAYSIM).isEmpty()) QSKIP("built without korvex-gatewaysim");
        Simulator sim({"--device-type", "4", "--firmware", "6.0", "--baud", "19200", "--debug-layout", "master"});
        QVERIFY(!sim.path().isEmpty());
        MainWindow w(*ui_, *recent_);
        w.setPortSource(&noPorts_);
        w.addSerialPorts({sim.path()});
        w.newProject();
        w.show();
        int rows = 0;
        QTimer driver;
        driver.setInterval(20);
        // Waits until the debug monitor shows at least three rows, then answers Yes and presses
        // Stop Debug and Exit, which ends the command.
        connect(&driver, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* ports = qobject_cast<PortDialog*>(modal)) {
                ports->okButton()->click();
            } else if (auto* versions = qobject_cast<FirmwareVersionDialog*>(modal)) {
                versions->okButton()->click();
            } else if (auto* debug = qobject_cast<DebugMonitorDialog*>(modal)) {
                // Returning early lets the timer fire again until enough rows have arrived.
                if (debug->list()->rowCount() < 3) return;
                rows = debug->list()->rowCount();
                ui_->buttons.enqueue(qtext(texts::AppButtonYes));
                debug->stopDebugButton()->click();
            }
        });
        driver.start();
        w.action(Cmd::Debug)->trigger();
        QVERIFY(rows >= 3);
        QCOMPARE(ui_->boxTexts(),
                 QStringList{"Tessaly in debug state, whether changes to the configuration state?"});
    }
};

namespace {

// Runs one test object with the command line's options and those of the named
// test functions that belong to it; an object none of the named functions
// belongs to is skipped (so `test_gui_monitor someTest` runs just that test).
int runTests(QObject& tests, const QStringList& args) {
    // Options starting with '-' go to every object. A test name keeps any ":tag" suffix when
    // passed on, but the lookup uses only the part before the colon, as "name()". For
    // "serialMonitorOpensAt115200AndShowsEachReportAsItArrives", only MonitorWindowsTest finds the
    // method; the other objects return 0 without running.
    QStringList mine{args.front()};
    bool named = false;
    bool anyMine = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a.startsWith(QLatin1Char('-'))) {
            mine.append(a);
            continue;
        }
        named = true;
        const QString function = a.section(QLatin1Char(':'), 0, 0);
        if (tests.metaObject()->indexOfMethod((function + QStringLiteral("()")).toLatin1().constData()) >= 0) {
            mine.append(a);
            anyMine = true;
        }
    }
    // Names were given and none belongs to this object, so it is skipped.
    if (named && !anyMine) return 0;
    return QTest::qExec(&tests, mine);
}

}  // namespace

// Each test object lives in its own block and is destroyed before the next one runs. The results
// are OR-ed, so any failure makes the exit status nonzero.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    int status = 0;
    {
        MonitorWindowsTest windows;
        status |= runTests(windows, args);
    }
    {
        DebugCommandTest command;
        status |= runTests(command, args);
    }
    {
        GatewaysimMonitorTest simulator;
        status |= runTests(simulator, args);
    }
    return status;
}

#include "monitor_windows_test.moc"
