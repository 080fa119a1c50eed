/*
 * Adds decoded values, the "Show as" choice, the trend hook and the CSV value log to a monitor
 * window's report list. decode matches a report to a project command, or else to its function
 * code, caches that command's shape, decodes the data in the chosen format and feeds the trend;
 * setRowValues keeps text, key and raw bytes in the last cell so choose can decode every row of a
 * key again. Formats are read from QSettings once per key and cached, and setProject clears all
 * caches.
 */
#include "app/monitor/value_view.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSettings>
#include <QTableWidget>
#include <QTimeZone>
#include <QUrl>
#include <algorithm>

#include "app/monitor/trend_pane.h"
#include "app/qt_text.h"
#include "model/texts.h"

namespace korvex::app {
namespace {

// Data roles of the Values cell: the key whose format applies, and the raw bytes for decoding
// again.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kDataRole = Qt::UserRole + 1;

monitor::LocalTime localNow() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // The UTC offset is given in minutes, for the log lines.
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec(), now.offsetFromUtc() / 60};
}

}  // namespace

ValueView::ValueView(QWidget* parent, QTableWidget* list, UiServices& ui)
    : QObject(parent),
      list_(list),
      layout_(new QHBoxLayout),
      showAs_(new QComboBox(parent)),
      trendValue_(new QSpinBox(parent)),
      addToTrend_(new QPushButton(qtext(texts::TrendAddValue), parent)),
      trend_(new TrendPane(parent, ui)) {
    trend_->hide();
    trendValue_->setObjectName(QStringLiteral("trendValueBox"));
    // The spin box picks a value by its 1-based place in the report; onAddToTrend passes it to the
    // trend 0-based.
    trendValue_->setRange(1, 999);
    addToTrend_->setObjectName(QStringLiteral("addToTrendButton"));
    addToTrend_->setEnabled(false);
    connect(addToTrend_, &QPushButton::clicked, this, &ValueView::onAddToTrend);
    showAs_->setObjectName(QStringLiteral("showAsBox"));
    for (const monitor::ValueFormat& f : monitor::allValueFormats())
        showAs_->addItem(QString::fromStdString(monitor::valueFormatName(f)));
    // Stays disabled until a row with a key is selected.
    showAs_->setEnabled(false);
    auto* label = new QLabel(qtext(texts::ShowAs), parent);
    label->setBuddy(showAs_);
    layout_->addWidget(label);
    layout_->addWidget(showAs_);
    layout_->addStretch(1);
    layout_->addWidget(trendValue_);
    layout_->addWidget(addToTrend_);
    connect(list_, &QTableWidget::itemSelectionChanged, this, &ValueView::onSelectionChanged);
    // activated comes only from the user, so showing a row's format in onSelectionChanged does not
    // store it again.
    connect(showAs_, &QComboBox::activated, this, &ValueView::onShowAsChosen);
}

void ValueView::setProject(const Project* project, const QString& projectPath) {
    project_ = project;
    projectPath_ = projectPath;
    // Shapes, formats and command numbers belong to the old project and its settings scope; decode
    // and formatFor fill them again.
    shapes_.clear();
    formats_.clear();
    commandNumbers_.clear();
}

ValueView::Decoded ValueView::decode(const monitor::ReportFields& fields,
                                     const std::optional<monitor::ReportKey>& key) {
    std::optional<monitor::CommandRef> ref;
    if (project_ && key) ref = monitor::findReportCommand(*project_, *key);
    Decoded out;
    out.data = fields.data;
    if (ref) {
        // Keys use 1-based numbers: subnet 0, command 4 gives "1-5".
        out.key = QStringLiteral("%1-%2").arg(ref->subnet + 1).arg(ref->command + 1);
        // A command's shape is worked out once and reused until setProject clears it.
        if (!shapes_.count(out.key)) shapes_[out.key] = monitor::shapeOfCommand(*project_, *ref);
        commandNumbers_[out.key] = ref->command + 1;
    } else {
        // No command of the project: the report's function code (if any)
        // decides, and its slave and starting address tell its rows apart.
        const monitor::CommandShape shape = monitor::shapeForReport(fields, std::nullopt);
        // Slave 3, start 100 and function code 3 give "slave3-start100-fc3"; without a key only
        // the function code is used, so all such reports share one format.
        out.key = key ? QStringLiteral("slave%1-start%2-fc%3").arg(key->slave).arg(key->start).arg(shape.functionCode)
                      : QStringLiteral("fc%1").arg(shape.functionCode);
        shapes_[out.key] = shape;
        commandNumbers_[out.key] = std::nullopt;
    }
    // The first report of a key may read the settings through formatFor.
    const std::vector<monitor::DecodedValue> values = monitor::decodeValues(out.data, shapes_[out.key], formatFor(out.key));
    out.text = monitor::joinValueTexts(values);
    // Numbers go to the trend only once it has a curve; the buffer matches them to curves by key.
    if (!trend_->buffer().curves().empty()) {
        std::vector<double> numbers;
        numbers.reserve(values.size());
        for (const auto& v : values) numbers.push_back(v.number);
        trend_->addValues(out.key.toStdString(), numbers);
    }
    return out;
}

void ValueView::setRowValues(int row, const Decoded& decoded) {
    // The Values cell is the last column; a row without it gets a new item.
    const int column = list_->columnCount() - 1;
    QTableWidgetItem* item = list_->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        list_->setItem(row, column, item);
    }
    item->setText(fromUtf8(decoded.text));
    item->setData(kKeyRole, decoded.key);
    // The raw bytes let choose decode this row again in another format.
    item->setData(kDataRole, QByteArray(reinterpret_cast<const char*>(decoded.data.data()),
                                        static_cast<qsizetype>(decoded.data.size())));
}

QString ValueView::settingsKey(const QString& key) const {
    // Percent-encoding keeps the path's slashes out of the settings key, e.g.
    // "monitorValues/<encoded path>/1-5"; an unsaved project uses "untitled".
    const QString scope = projectPath_.isEmpty() ? QStringLiteral("untitled")
                                                 : QString::fromLatin1(QUrl::toPercentEncoding(projectPath_));
    return QStringLiteral("monitorValues/%1/%2").arg(scope, key);
}

monitor::ValueFormat ValueView::formatFor(const QString& key) const {
    if (const auto it = formats_.find(key); it != formats_.end()) return it->second;
    const QString stored = QSettings().value(settingsKey(key)).toString();
    // A missing or unknown stored name gives the default ValueFormat, which is cached too.
    const monitor::ValueFormat format = monitor::parseValueFormat(stored.toStdString()).value_or(monitor::ValueFormat{});
    formats_[key] = format;
    return format;
}

void ValueView::choose(const QString& key, monitor::ValueFormat format) {
    formats_[key] = format;
    // The choice is stored at once, even for a key no row shows yet.
    QSettings().setValue(settingsKey(key), QString::fromStdString(monitor::valueFormatName(format)));
    const auto shape = shapes_.find(key);
    // Without a known shape the choice is only remembered.
    if (shape == shapes_.end()) return;
    const int column = list_->columnCount() - 1;
    for (int r = 0; r < list_->rowCount(); ++r) {
        QTableWidgetItem* item = list_->item(r, column);
        // Only rows of this key are decoded again, from their stored bytes, so earlier reports
        // follow the new choice.
        if (!item || item->data(kKeyRole).toString() != key) continue;
        const QByteArray bytes = item->data(kDataRole).toByteArray();
        const monitor::Bytes data(bytes.begin(), bytes.end());
        item->setText(fromUtf8(monitor::joinValueTexts(monitor::decodeValues(data, shape->second, format))));
    }
}

QString ValueView::selectedKey() const {
    const auto rows = list_->selectionModel() ? list_->selectionModel()->selectedRows() : QModelIndexList{};
    const QTableWidgetItem* item = rows.isEmpty() ? nullptr : list_->item(rows.first().row(), list_->columnCount() - 1);
    // Empty when no row is selected or the row has no Values cell.
    return item ? item->data(kKeyRole).toString() : QString();
}

void ValueView::onAddToTrend() {
    const QString key = selectedKey();
    if (key.isEmpty()) return;
    const int number = trendValue_->value();
    // Key "1-5" and value 2 give "1-5#2 (" followed by the format's name and ")".
    const QString name = key + QLatin1Char('#') + QString::number(number) + QStringLiteral(" (") +
                         QString::fromStdString(monitor::valueFormatName(formatFor(key))) + QLatin1Char(')');
    // A full trend shows its own message, so the result is not needed here.
    trend_->addCurve(key.toStdString(), static_cast<std::size_t>(number - 1), name.toStdString());
}

void ValueView::onSelectionChanged() {
    const QString key = selectedKey();
    showAs_->setEnabled(!key.isEmpty());
    addToTrend_->setEnabled(!key.isEmpty());
    if (key.isEmpty()) return;
    const auto& formats = monitor::allValueFormats();
    const auto it = std::find(formats.begin(), formats.end(), formatFor(key));
    showAs_->setCurrentIndex(static_cast<int>(it - formats.begin()));
}

void ValueView::onShowAsChosen(int index) {
    // The list allows one selected row, so the first is the one.
    const auto rows = list_->selectionModel() ? list_->selectionModel()->selectedRows() : QModelIndexList{};
    const QTableWidgetItem* item = rows.isEmpty() ? nullptr : list_->item(rows.first().row(), list_->columnCount() - 1);
    const auto& formats = monitor::allValueFormats();
    // An index outside the formats is ignored.
    if (!item || index < 0 || index >= static_cast<int>(formats.size())) return;
    choose(item->data(kKeyRole).toString(), formats[static_cast<std::size_t>(index)]);
}

// The check ignores case, so "LOG.CSV" counts.
bool ValueView::isCsvPath(const QString& path) { return path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive); }

std::optional<Message> ValueView::startLog(const std::string& path) {
    // The header is written only after the file opened; a failure comes back as its message.
    if (auto failure = log_.open(path)) return failure;
    log_.append(monitor::valueLogHeader());
    return std::nullopt;
}

bool ValueView::log(const monitor::ReportFields& fields, const QString& key, const std::string& values) {
    // Not logging counts as success, so callers need not check first.
    if (!log_.isOpen()) return true;
    const auto number = commandNumbers_.find(key);
    // Reports matched to no command get no command number in their line.
    return log_.append(
        monitor::valueLogLine(localNow(), number == commandNumbers_.end() ? std::nullopt : number->second, fields, values));
}

}  // namespace korvex::app
