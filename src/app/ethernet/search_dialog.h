#pragma once
// "Seach Device": lists the gateways that answer the search and lets the user
// pick one. The search itself (passes, answers, enabling) is net::DeviceSearch;
// this window shows its state and forwards the timer, clicks and buttons. It
// never waits on the socket: datagrams are taken as the event loop reports
// them and a timer closes each receive window, so the window repaints and
// Cancel works however busy the port is.
#include <QDialog>
#include <QTimer>
#include <memory>
#include <string>

#include "net/device_search.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace korvex::io {
class UdpDatagramSocket;
}

namespace korvex::app {

class SearchDialog : public QDialog {
    Q_OBJECT
public:
    // Opens the search socket (local UDP port 10002) and starts the search:
    // broadcast passes on a 300 ms timer, or the fixed-address query at once
    // (its answer is listed when it comes, within 1000 ms).
    SearchDialog(QWidget* parent, net::EthernetTarget& target);
    ~SearchDialog() override;

    const net::DeviceSearch& search() const { return search_; }
    QTableWidget* table() const { return table_; }
    QPushButton* logInButton() const { return logIn_; }
    QPushButton* refurbishButton() const { return refurbish_; }
    QPushButton* cancelButton() const { return cancel_; }
    QProgressBar* progressBar() const { return progress_; }
    QLabel* statusLabel() const { return status_; }

    // A click in the list (tests call it directly).
    void clickRow(int row);

private:
    void onTimer();
    void onRefurbish();
    void showState();
    void startTimerIfSearching();
    // A receive window opened: arm its end and read what already waits.
    void windowOpened();
    // Reads the datagrams that wait (a bounded batch per turn of the event loop).
    void readWaiting();
    // The receive window's time is up, or the search closed it.
    void windowOver();

    std::unique_ptr<io::UdpDatagramSocket> socket_;
    std::string socketError_;
    std::unique_ptr<net::Clock> clock_;
    net::DeviceSearch search_;
    QTimer timer_;
    QTimer windowEnd_;
    bool tickWaiting_ = false;  // a pass fell due while the previous one was receiving
    bool readScheduled_ = false;
    QTableWidget* table_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* logIn_ = nullptr;
    QPushButton* refurbish_ = nullptr;
    QPushButton* cancel_ = nullptr;
    size_t shownRows_ = static_cast<size_t>(-1);
};

}  // namespace korvex::app
