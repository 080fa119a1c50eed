#pragma once
// What both monitor windows add to their report lists: a Values column (each
// report's data decoded by the command it belongs to, in the type chosen for
// that command), the "Show as" choice for the selected row's command,
// remembered per project file and command in the user's settings, and the CSV
// log "Save Content" can write instead of the record. The decoding and the log
// lines are the core's (monitor/report_values.h, monitor/value_log.h).
#include <QObject>
#include <QString>
#include <map>
#include <optional>
#include <string>

#include "model/project.h"
#include "model/texts/text.h"
#include "monitor/record_file.h"
#include "monitor/report_command.h"
#include "monitor/value_log.h"

class QComboBox;
class QHBoxLayout;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QWidget;

namespace korvex::app {

class TrendPane;
class UiServices;

class ValueView : public QObject {
    Q_OBJECT
public:
    // `list` is the window's report list; the Values column is its last one.
    // The trend pane is made here, hidden until it gets its first curve; the
    // window places it.
    ValueView(QWidget* parent, QTableWidget* list, UiServices& ui);

    // The project whose commands the reports are matched with, and its file
    // (the settings scope of the choices; empty for an unsaved project).
    void setProject(const Project* project, const QString& projectPath);

    QHBoxLayout* layout() const { return layout_; }
    QComboBox* showAsBox() const { return showAs_; }
    TrendPane* trendPane() const { return trend_; }
    QSpinBox* trendValueBox() const { return trendValue_; }
    QPushButton* addToTrendButton() const { return addToTrend_; }

    // The values text of a report and what the row remembers to redraw it.
    struct Decoded {
        std::string text;
        QString key;  // the command (or report kind) whose choice applies
        monitor::Bytes data;
    };
    // Without a key (or project) the report matches no command.
    Decoded decode(const monitor::ReportFields& fields, const std::optional<monitor::ReportKey>& key);
    // Puts the values into row `row`'s last cell.
    void setRowValues(int row, const Decoded& decoded);

    // The format the row's command is shown in, and choosing one for it (all
    // its rows are shown again, and the choice is remembered).
    monitor::ValueFormat formatFor(const QString& key) const;
    void choose(const QString& key, monitor::ValueFormat format);

    // The CSV log: a path ending in ".csv" is one.
    static bool isCsvPath(const QString& path);
    std::optional<Message> startLog(const std::string& path);
    void stopLog() { log_.close(); }
    bool logging() const { return log_.isOpen(); }
    // Writes the report's line with the current local time; false when the
    // write failed (the log is closed then).
    bool log(const monitor::ReportFields& fields, const QString& key, const std::string& values);
    const std::string& logPath() const { return log_.path(); }

private:
    void onSelectionChanged();
    void onShowAsChosen(int index);
    void onAddToTrend();
    QString selectedKey() const;
    QString settingsKey(const QString& key) const;

    QTableWidget* list_;
    QHBoxLayout* layout_;
    QComboBox* showAs_;
    QSpinBox* trendValue_;
    QPushButton* addToTrend_;
    TrendPane* trend_;
    const Project* project_ = nullptr;
    QString projectPath_;
    std::map<QString, monitor::CommandShape> shapes_;
    mutable std::map<QString, monitor::ValueFormat> formats_;
    std::map<QString, std::optional<int>> commandNumbers_;
    monitor::RecordFile log_;
};

}  // namespace korvex::app
