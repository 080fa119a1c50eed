/*
 * The shared dialog for a download or upload: a title, a status line and a fixed set of progress
 * lines with a tick or a cross, above Start and Exit buttons. The dialog owns a `TransferThread`.
 * `openPort` is called before the window runs. Start reopens the port when needed, disables the
 * buttons, calls the subclass's `prepareRun` and runs its `makeJob` job on the thread. Step
 * reports arrive on the interface thread through `onStep` and `onFailure`. The lines for the
 * gateway are laid out once per run from the subclass's `progressLines`. When the job ends,
 * `finishRun` runs, the buttons come back and `runFinished` is emitted. Exit and closing are
 * refused while a run is going on.
 */
#include "app/transfer/transfer_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/dialog_parts.h"
#include "app/qt_text.h"
#include "model/texts.h"
#include "serial/identification.h"
#include "serial/transfer_progress.h"

namespace korvex::app {

namespace {

constexpr int kTickSize = 16;

}  // namespace

TransferWindow::TransferWindow(QWidget* parent, serial::TransferDirection direction, Project& project,
                               UiServices& ui, serial::PortOpener& opener)
    : QDialog(parent), project_(project), operator_(ui, this), direction_(direction) {
    const bool download = direction == serial::TransferDirection::Download;
    setObjectName(download ? QStringLiteral("downloadWindow") : QStringLiteral("uploadWindow"));
    setWindowTitle(qtext(download ? texts::DownloadWindowTitle : texts::UploadWindowTitle));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    tick_ = QIcon(QStringLiteral(":/icons/tick.svg")).pixmap(kTickSize, kTickSize);
    // The cross is the style's critical message icon, scaled to the tick's 16 pixels so both fit
    // the same label.
    cross_ = style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(kTickSize, kTickSize);

    auto* frame = new QGroupBox(this);
    auto* frameLayout = new QVBoxLayout(frame);
    title_ = new QLabel(frame);
    title_->setObjectName(QStringLiteral("titleLine"));
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    status_ = new QLabel(frame);
    status_->setObjectName(QStringLiteral("statusLine"));
    frameLayout->addWidget(title_);
    frameLayout->addWidget(status_);
    for (int i = 0; i < kLineCount; ++i) {
        Line& line = lines_[static_cast<std::size_t>(i)];
        line.row = new QWidget(frame);
        auto* rowLayout = new QHBoxLayout(line.row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        line.tick = new QLabel(line.row);
        line.tick->setFixedSize(kTickSize, kTickSize);
        line.text = new QLabel(line.row);
        line.text->setObjectName(QStringLiteral("line%1").arg(i));
        line.text->setMinimumWidth(360);
        rowLayout->addWidget(line.tick);
        rowLayout->addWidget(line.text, 1);
        frameLayout->addWidget(line.row);
        // Only the lines before `FirstSubnet` are visible at first; later lines appear through
        // `showLines` or a step report.
        line.row->setVisible(i < serial::progress_line::FirstSubnet);
    }
    frameLayout->addStretch();

    start_ = new QPushButton(qtext(download ? texts::DownloadButton : texts::UploadButton), this);
    start_->setObjectName(QStringLiteral("startButton"));
    start_->setDefault(true);
    exit_ = new QPushButton(qtext(texts::ExitButton), this);
    exit_->setObjectName(QStringLiteral("exitButton"));
    connect(start_, &QPushButton::clicked, this, &TransferWindow::onStart);
    connect(exit_, &QPushButton::clicked, this, &TransferWindow::reject);
    auto* buttons = buttonRow({start_, exit_});

    layout_ = new QVBoxLayout(this);
    layout_->addWidget(frame, 1);
    layout_->addLayout(buttons);

    // The thread is created last, once the labels its callbacks write to exist. `operator_` shows
    // the transfer's messages on this window.
    thread_ = std::make_unique<TransferThread>(
        opener, operator_, [this](const StepReport& s) { onStep(s); }, [this](const StepReport& s) { onFailure(s); });
}

// The thread is ended explicitly in the body so a run still going can finish, and its callbacks
// can be served, while the labels and child widgets still exist; Qt deletes the children only in
// the `QDialog` destructor that runs afterwards.
TransferWindow::~TransferWindow() { thread_.reset(); }

void TransferWindow::addBelowProgress(QWidget* widget) {
    // Above the buttons, which stay last.
    layout_->insertWidget(layout_->count() - 1, widget);
}

bool TransferWindow::openPort(serial::SerialPorts& ports, const std::function<bool()>& choosePort) {
    const auto open = [this](const serial::SerialPorts& state) {
        return thread_->openPort(
            [&](serial::PortOpener& opener) { return serial::openTransferPort(opener, state, direction_); });
    };
    const serial::OpenedPort opened =
        choosePort ? serial::openTransferPortOrChoose(ports, open, choosePort) : open(ports);
    settings_ = ports.settings;
    portName_ = opened.name;
    if (opened.failure) operator_.showMessage(*opened.failure, Icon::Warning);
    // The remembered name and settings let `onStart` reopen the port later. A false return means
    // the outcome asks for the window to close, so the caller does not run it.
    return !opened.closesWindow;
}

void TransferWindow::onStart() {
    if (thread_->running()) return;
    // A job may close the port at the end of a run; Start then reopens it with the remembered name
    // and settings. With no name remembered, a message is shown instead.
    if (!thread_->portOpen()) {
        if (portName_.empty()) {
            operator_.showMessage(Message{texts::NoSerialPort, {}});
            return;
        }
        const serial::OpenedPort opened = thread_->openPort([&](serial::PortOpener& opener) {
            return serial::reopenTransferPort(opener, portName_, settings_);
        });
        if (opened.failure) {
            operator_.showMessage(*opened.failure, Icon::Warning);
            return;
        }
    }
    setButtonsEnabled(false);
    // Clearing the flag makes the first step of the new run lay the lines out again for the
    // gateway found.
    linesLaidOut_ = false;
    // `prepareRun` comes before `makeJob` because the job captures the state it sets up, such as
    // the download's working copy of the project.
    prepareRun();
    thread_->start(makeJob(), [this] { onFinished(); });
}

void TransferWindow::onFinished() {
    finishRun();
    setButtonsEnabled(true);
    emit runFinished();
}

void TransferWindow::onStep(const StepReport& step) {
    // A report on the status line replaces the title and status text and touches no progress line.
    if (step.line == serial::progress_line::Status) {
        setTitle(QString());
        setStatus(qtext(step.text));
        return;
    }
    // The first completed step shows that the gateway was identified: its
    // lines appear, then each gets its tick as it completes.
    if (!linesLaidOut_) showLines(serial::deviceTypeForProject(project_));
    // A report for a line outside the window is ignored once the lines are laid out.
    if (step.line < 0 || step.line >= kLineCount) return;
    Line& line = lines_[static_cast<std::size_t>(step.line)];
    line.text->setText(qtext(step.text));
    line.row->setVisible(true);
    line.tick->setPixmap(tick_);
    // Clearing `failed` lets a line that failed in an earlier run show as completed.
    line.failed = false;
}

void TransferWindow::onFailure(const StepReport& step) {
    // The failure takes the place of "Please wait...": its message and cause.
    setTitle(QString());
    setStatus(qtext(step.text));
    // A failure on the status line or on any line outside the window shows only its message; only
    // a progress line gets the cross.
    if (step.line < 0 || step.line >= serial::progress_line::Status || step.line >= kLineCount) return;
    if (!linesLaidOut_) showLines(serial::deviceTypeForProject(project_));
    Line& line = lines_[static_cast<std::size_t>(step.line)];
    line.row->setVisible(true);
    line.tick->setPixmap(cross_);
    line.failed = true;
}

void TransferWindow::beginProgress(const Text& runningTitle) {
    for (int i = 0; i < kLineCount; ++i) {
        Line& line = lines_[static_cast<std::size_t>(i)];
        line.tick->clear();
        line.failed = false;
        // At the start of every run all ticks are cleared and the lines from `FirstSubnet` on are
        // hidden again; the first lines keep their text.
        if (i >= serial::progress_line::FirstSubnet) line.row->setVisible(false);
    }
    setTitle(qtext(runningTitle));
    setStatus(qtext(texts::PleaseWait));
}

void TransferWindow::showLines(int deviceType) {
    linesLaidOut_ = true;
    // The subclass supplies the lines for the device type; entries outside the window are skipped.
    for (const StepReport& l : progressLines(deviceType)) {
        if (l.line < 0 || l.line >= kLineCount) continue;
        Line& line = lines_[static_cast<std::size_t>(l.line)];
        line.text->setText(qtext(l.text));
        line.row->setVisible(true);
    }
}

void TransferWindow::setTitle(const QString& text) { title_->setText(text); }
void TransferWindow::setStatus(const QString& text) { status_->setText(text); }

QString TransferWindow::titleText() const { return title_->text(); }
QString TransferWindow::statusText() const { return status_->text(); }

QString TransferWindow::lineText(int line) const {
    return line >= 0 && line < kLineCount ? lines_[static_cast<std::size_t>(line)].text->text() : QString();
}

bool TransferWindow::lineShown(int line) const {
    return line >= 0 && line < kLineCount && !lines_[static_cast<std::size_t>(line)].row->isHidden();
}

bool TransferWindow::tickShown(int line) const {
    if (line < 0 || line >= kLineCount) return false;
    const Line& l = lines_[static_cast<std::size_t>(line)];
    // A tick counts as shown only on a visible line that has not failed and has a pixmap set.
    return !l.row->isHidden() && !l.failed && !l.tick->pixmap().isNull();
}

bool TransferWindow::failureShown(int line) const {
    if (line < 0 || line >= kLineCount) return false;
    const Line& l = lines_[static_cast<std::size_t>(line)];
    return !l.row->isHidden() && l.failed;
}

void TransferWindow::setButtonsEnabled(bool enabled) {
    start_->setEnabled(enabled);
    exit_->setEnabled(enabled);
}

void TransferWindow::reject() {
    // "Exit" closes the port and ends the window; not while a run is going on.
    if (thread_->running()) return;
    thread_->closePort();
    QDialog::reject();
}

void TransferWindow::closeEvent(QCloseEvent* event) {
    if (thread_->running()) {
        // Closing the window from its frame is refused during a run, as Exit is.
        event->ignore();
        return;
    }
    thread_->closePort();
    QDialog::closeEvent(event);
}

}  // namespace korvex::app
