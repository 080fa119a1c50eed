/*
 * Builds the bottom pane as a tab widget with its tabs at the south. Its read-only, unwrapped Info
 * page is filled by setHelpText. Its News page is loaded once, in the constructor, from the
 * :/news.html resource.
 */
#include "app/editor/prompt_pane.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTextBrowser>

#include "app/qt_text.h"
#include "model/texts.h"

namespace korvex::app {

PromptPane::PromptPane(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("promptTabs"));
    setTabPosition(QTabWidget::South);
    setDocumentMode(true);

    info_ = new QPlainTextEdit(this);
    info_->setObjectName(QStringLiteral("promptText"));
    info_->setReadOnly(true);
    info_->setLineWrapMode(QPlainTextEdit::NoWrap);
    info_->setFont(QFont(QStringLiteral("Times New Roman"), 12));
    info_->document()->setDocumentMargin(6);
    addTab(info_, qtext(texts::TabInfo));

    news_ = new QTextBrowser(this);
    news_->setObjectName(QStringLiteral("newsPage"));
    news_->setOpenExternalLinks(true);
    QFile page(QStringLiteral(":/news.html"));
    // If the resource cannot be opened, the News tab stays blank.
    if (page.open(QIODevice::ReadOnly)) news_->setHtml(QString::fromUtf8(page.readAll()));
    addTab(news_, qtext(texts::TabNews));
}

void PromptPane::setHelpText(const QString& text) {
    QString shown = text;
    // Windows line ends become "\n" so that the comparison with toPlainText, which uses "\n",
    // matches equal texts.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Equal text is left alone, because setPlainText would reset the scroll position and cursor.
    if (info_->toPlainText() != shown) info_->setPlainText(shown);
}

QString PromptPane::helpText() const { return info_->toPlainText(); }

void PromptPane::showInfo() { setCurrentWidget(info_); }

}  // namespace korvex::app
