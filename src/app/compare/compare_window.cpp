/*
 * Puts the difference list above a Copy and Close button row and forwards the list's activation
 * signal as its own. Copy is enabled only while a shown result has at least one difference.
 */
#include "app/compare/compare_window.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_parts.h"
#include "app/qt_text.h"
#include "model/texts.h"

namespace korvex::app {

CompareWindow::CompareWindow(QWidget* parent, Against against) : QDialog(parent) {
    setWindowTitle(qtext(texts::CompareWindowTitle));
    differences_ = new DifferenceList(this, against);
    connect(differences_, &DifferenceList::differenceActivated, this, &CompareWindow::differenceActivated);

    copy_ = new QPushButton(qtext(texts::CompareCopy), this);
    auto* close = new QPushButton(qtext(texts::CompareClose), this);
    // The clipboard text is built at click time, so it matches the result shown at that moment.
    connect(copy_, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(copyText()); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = buttonRow({copy_, close});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(differences_);
    layout->addLayout(buttons);
    resize(760, 420);
    // Starts empty, with Copy disabled, until showResult is called.
    showStatus(QString());
}

void CompareWindow::showStatus(const QString& text) {
    differences_->showStatus(text);
    copy_->setEnabled(false);
}

void CompareWindow::showResult(const CompareResult& result) {
    differences_->showResult(result);
    copy_->setEnabled(!result.differences.empty());
}

}  // namespace korvex::app
