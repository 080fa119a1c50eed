/*
 * Implements the desktop services with Qt widgets. Message boxes are built from a BoxRequest whose
 * button texts become buttons in the same order, so the returned index matches the request. File
 * dialogs return an empty string on cancel and add an extension to a typed name that has none.
 * Notices are non-blocking boxes that delete themselves when closed, URLs open through
 * QDesktopServices, and the online check only reads the local interface list. withDefaultSuffix
 * and withProjectExtension share one rule: append only when the file name has no suffix and does
 * not end in a dot.
 */
#include "app/ui_services.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QPushButton>
#include <QSpacerItem>
#include <QStandardPaths>

#include "app/editor/new_project_dialog.h"
#include "model/texts.h"

namespace korvex::app {

namespace {

// Maps each BoxIcon one to one; the return after the switch answers a value outside the
// enumerators, which no case catches.
QMessageBox::Icon toQtIcon(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::None: return QMessageBox::NoIcon;
        case BoxIcon::Information: return QMessageBox::Information;
        case BoxIcon::Warning: return QMessageBox::Warning;
        case BoxIcon::Critical: return QMessageBox::Critical;
        case BoxIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

int WidgetUiServices::messageBox(QWidget* parent, const BoxRequest& request) {
    QMessageBox box(toQtIcon(request.icon), request.title, request.text, QMessageBox::NoButton, parent);
    QList<QPushButton*> buttons;
    // Each request text becomes an ActionRole button in order, so an index into `buttons` is the
    // same as an index into request.buttons.
    for (const QString& text : request.buttons) buttons.append(box.addButton(text, QMessageBox::ActionRole));
    // With no texts, a single standard OK button is added, so the list always has at least one
    // entry and the range used by the clamp below is never empty.
    if (buttons.isEmpty()) buttons.append(box.addButton(QMessageBox::Ok));
    // An out-of-range default is pulled to the nearest end: 5 with three buttons gives 2, and -1
    // gives 0.
    const int def = std::clamp(request.defaultButton, 0, static_cast<int>(buttons.size()) - 1);
    // Unlike the default, a bad escape index is not clamped but replaced by the last button: -1
    // with "Yes", "No" gives 1.
    const int esc = request.escapeButton >= 0 && request.escapeButton < buttons.size()
                        ? request.escapeButton
                        : static_cast<int>(buttons.size()) - 1;
    box.setDefaultButton(buttons[def]);
    box.setEscapeButton(buttons[esc]);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A box sizes itself to its text and buttons; a short text would leave the
    // title cut short by the window manager. A spanning spacer widens it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int width = messageBoxMinimumWidth(request.title, box.fontMetrics());
        // The spacer goes in a new row below the existing ones, spans every column and is 0 high,
        // so it adds width only.
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    box.exec();
    // If the reported button is not one of the list, indexOf gives -1 and the escape index is
    // returned, so the caller always gets an index into its own buttons.
    const int pressed = static_cast<int>(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    return pressed >= 0 ? pressed : esc;
}

QString WidgetUiServices::openFileName(QWidget* parent, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

QString WidgetUiServices::saveFileName(QWidget* parent, const QString& filter, const QString& suggested) {
    QFileDialog dialog(parent, QString(), suggested, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog's own default suffix adds the extension before its overwrite prompt;
    // withProjectExtension covers a name that still comes back without one.
    dialog.setDefaultSuffix(QStringLiteral("kvx"));
    // A cancelled dialog or an empty selection gives an empty string, which callers read as a
    // cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return withProjectExtension(dialog.selectedFiles().constFirst());
}

QString WidgetUiServices::saveFileNameWithSuffix(QWidget* parent, const QString& filter,
                                                 const QString& defaultSuffix) {
    QFileDialog dialog(parent, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return withDefaultSuffix(dialog.selectedFiles().constFirst(), defaultSuffix);
}

void WidgetUiServices::showNotice(QWidget* parent, const BoxRequest& request) {
    // Allocated on the heap because this function returns while the box is still open; the parent
    // holds it until WA_DeleteOnClose frees it on dismissal.
    auto* box = new QMessageBox(toQtIcon(request.icon), request.title, request.text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->show();
}

bool WidgetUiServices::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool WidgetUiServices::hasLauncher() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Qt opens files and pages on these desktops through xdg-open.
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
#else
    // On other platforms a launcher is taken to exist without a check.
    return true;
#endif
}

// Example: a title 200 px wide with an average character of 7 px gives 200*5/4 + 56 + 60 = 366;
// the integer division truncates, so 201 px also gives 251 before the additions.
int messageBoxMinimumWidth(const QString& title, const QFontMetrics& metrics) {
    // The title bar's font is the window manager's and often larger; the
    // buttons and the icon of a title bar take about eight average characters.
    return metrics.horizontalAdvance(title) * 5 / 4 + metrics.averageCharWidth() * 8 + 60;
}

std::optional<int> WidgetUiServices::chooseProjectKind(QWidget* parent, int preselected) {
    NewProjectDialog dialog(parent, preselected);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.chosenKind();
}

bool WidgetUiServices::isOnline() {
    // A local question only: an interface that is up, not the loopback, and has
    // an address that is not link-local.
    const auto interfaces = QNetworkInterface::allInterfaces();
    // Interfaces that are down, not running or loopback are skipped. The first remaining address
    // that is not loopback, link-local or null answers true, so a machine with only 169.254.x.x or
    // fe80:: addresses reports false.
    for (const QNetworkInterface& itf : interfaces) {
        const auto flags = itf.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : itf.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (!ip.isLoopback() && !ip.isLinkLocal() && !ip.isNull()) return true;
        }
    }
    return false;
}

// Examples: "report" with "csv" gives "report.csv"; "report.txt" is unchanged; "report." is
// unchanged, because the trailing dot is taken as an explicit empty extension. An empty path or an
// empty suffix returns the path as it is.
QString withDefaultSuffix(const QString& path, const QString& suffix) {
    if (path.isEmpty() || suffix.isEmpty()) return path;
    const QFileInfo info(path);
    if (info.suffix().isEmpty() && !info.fileName().endsWith(QLatin1Char('.'))) return path + QLatin1Char('.') + suffix;
    return path;
}

QString withProjectExtension(const QString& path) {
    if (path.isEmpty()) return path;
    const QFileInfo info(path);
    // The extension text is appended as it stands, converted from UTF-8, with no dot added here,
    // unlike withDefaultSuffix.
    if (info.suffix().isEmpty() && !info.fileName().endsWith(QLatin1Char('.')))
        return path + QString::fromUtf8(texts::ProjectExtension.text.data(),
                                        static_cast<qsizetype>(texts::ProjectExtension.text.size()));
    return path;
}

}  // namespace korvex::app
