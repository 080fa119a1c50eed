/*
 * Runs a serial transfer on its own thread while the interface stays responsive.
 * `ForwardingOperator` is used by the job on that thread. It passes messages and questions to the
 * interface thread's Operator with blocking calls and step reports with queued calls that do not
 * wait, and it records each key shown. `TransferThread` owns a `QThread` with `worker_` living on
 * it. Every use of the port `link_` is posted to `worker_`, and results come back through `relay_`
 * on the interface thread. `running_` is set by `start` and cleared on the interface thread. While
 * it is set, port calls are refused. `abandoned_` is set by the destructor and silences the
 * forwarding.
 */
#include "app/transfer/transfer_thread.h"

#include <QCoreApplication>

namespace korvex::app {

// ---------------------------------------------------------------- ForwardingOperator

ForwardingOperator::ForwardingOperator(QObject* interfaceContext, Operator& target, StepReceiver onStep,
                                       StepReceiver onFailed, const std::atomic<bool>& abandoned)
    : context_(interfaceContext), target_(target), onStep_(std::move(onStep)), onFailed_(std::move(onFailed)),
      abandoned_(abandoned) {}

void ForwardingOperator::showMessage(const Message& message, Icon icon) {
    // The key is recorded even for an abandoned run, so `shownKeys` lists every message the job
    // raised, shown or not.
    shownKeys_.emplace_back(message.id.key);
    if (abandoned_) return;
    // The transfer thread waits until the message has been shown, so the captured references stay
    // valid for the call.
    QMetaObject::invokeMethod(
        context_, [&] { target_.showMessage(message, icon); }, Qt::BlockingQueuedConnection);
}

Answer ForwardingOperator::ask(const Message& question, Buttons buttons, Icon icon) {
    shownKeys_.emplace_back(question.id.key);
    // A window that goes away takes the cautious answer: No or Cancel when offered.
    const std::vector<Answer> offered = answersOf(buttons);
    // Example: Yes and No offered give No; OK and Cancel give Cancel; only OK gives OK. When
    // several cautious answers are offered, the last one found wins.
    Answer answer = offered.front();
    for (Answer a : offered)
        if (a == Answer::No || a == Answer::Cancel) answer = a;
    if (abandoned_) return answer;
    QMetaObject::invokeMethod(
        context_, [&] { return target_.ask(question, buttons, icon); }, Qt::BlockingQueuedConnection, &answer);
    return answer;
}

void ForwardingOperator::stepDone(const StepReport& step) {
    if (abandoned_) return;
    // The step and the receiver are copied into the queued call because this thread does not wait
    // for it to run.
    QMetaObject::invokeMethod(context_, [onStep = onStep_, step] { onStep(step); }, Qt::QueuedConnection);
}

void ForwardingOperator::stepFailed(const StepReport& step) {
    // Without an `onFailed` receiver a failed step is not forwarded.
    if (abandoned_ || !onFailed_) return;
    QMetaObject::invokeMethod(context_, [onFailed = onFailed_, step] { onFailed(step); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- TransferThread

template <typename F>
auto TransferThread::callOnThread(F f) {
    using Result = decltype(f());
    if constexpr (std::is_void_v<Result>) {
        // A blocking queued call runs `f` on the transfer thread while the caller waits. Calling
        // it from the transfer thread itself would deadlock, as Qt documents for this connection
        // type.
        QMetaObject::invokeMethod(worker_, std::move(f), Qt::BlockingQueuedConnection);
    } else {
        // A non-void result must be default-constructible; it is assigned on the transfer thread
        // before the caller resumes.
        Result result{};
        QMetaObject::invokeMethod(
            worker_, [&] { result = f(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}

TransferThread::TransferThread(serial::PortOpener& opener, Operator& interfaceOperator,
                               ForwardingOperator::StepReceiver onStep, QObject* parent)
    : TransferThread(opener, interfaceOperator, std::move(onStep), {}, parent) {}

TransferThread::TransferThread(serial::PortOpener& opener, Operator& interfaceOperator,
                               ForwardingOperator::StepReceiver onStep, ForwardingOperator::StepReceiver onFailed,
                               QObject* parent)
    : QObject(parent), worker_(new QObject), relay_(new QObject(this)), opener_(opener) {
    thread_.setObjectName(QStringLiteral("serialTransfer"));
    worker_->moveToThread(&thread_);
    thread_.start();
    // The forwarding operator posts to `relay_` and watches `abandoned_`; it is made once the
    // thread is running, before any job can use it.
    operator_ = std::make_unique<ForwardingOperator>(relay_, interfaceOperator, std::move(onStep), std::move(onFailed),
                                                     abandoned_);
}

TransferThread::~TransferThread() {
    // Questions of a run still in progress take their cautious answer; its
    // waits are bounded, so it ends soon.
    abandoned_ = true;
    while (running_) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The port is released on the transfer thread, where it lives, before that thread is stopped.
    callOnThread([this] { link_.reset(); });
    thread_.quit();
    thread_.wait();
    delete worker_;
}

serial::OpenedPort TransferThread::openPort(std::function<serial::OpenedPort(serial::PortOpener&)> open) {
    // During a run nothing is opened and an empty `OpenedPort` is returned.
    if (running_) return {};
    return callOnThread([&] {
        link_.reset();
        serial::OpenedPort opened = open(opener_);
        link_ = std::move(opened.link);
        return opened;
    });
}

void TransferThread::closePort() {
    if (running_) return;
    callOnThread([this] { link_.reset(); });
}

bool TransferThread::portOpen() {
    // During a run the thread is busy with the job, so a blocking call would wait for it to end;
    // the port is reported open instead.
    if (running_) return true;
    return callOnThread([this] { return link_ && link_->isOpen(); });
}

void TransferThread::start(TransferJob job, std::function<void()> done) {
    if (running_) return;
    // `running_` is set on the interface thread before the job is posted, so a second call or a
    // port call made straight away is refused.
    running_ = true;
    // Keys are cleared before the job starts, so `shownKeys` covers this run only.
    operator_->clearShown();
    QMetaObject::invokeMethod(
        worker_,
        [this, job = std::move(job), done = std::move(done)] {
            // The job gets `link_` by reference so it can close the port by resetting it.
            job(link_, *operator_);
            QMetaObject::invokeMethod(
                relay_,
                [this, done] {
                    // `running_` is cleared and `done` runs on the interface thread. `done` is
                    // skipped once the owner has given the run up in its destructor.
                    running_ = false;
                    if (!abandoned_) done();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

std::vector<std::string> TransferThread::shownKeys() const { return operator_->shownKeys(); }

}  // namespace korvex::app
