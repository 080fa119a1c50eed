/*
 * Builds the About box: a fixed logo area on the left; the bold program name, the version, a
 * clickable web site link and the contact line on the right; and one default Close button below.
 * The logo comes from the given path, or from defaultLogoPath() when that path is empty. All texts
 * come from texts:: entries through qtext.
 */
#include "app/about_dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/qt_text.h"
#include "model/data_paths.h"
#include "model/texts.h"
#include "model/version.h"

namespace korvex::app {

QString AboutDialog::defaultLogoPath() {
    // findDataFile gets the executable's folder and the logo file name; the returned path bytes
    // are turned back into a QString with fromLocal8Bit.
    const std::string found = findDataFile(toPathBytes(QCoreApplication::applicationDirPath()),
                                           std::string(texts::AboutLogoFile.text));
    return QString::fromLocal8Bit(found.data(), static_cast<qsizetype>(found.size()));
}

AboutDialog::AboutDialog(QWidget* parent, const QString& logoPath) : QDialog(parent) {
    setObjectName(QStringLiteral("about"));
    setWindowTitle(qtext(texts::AboutTitle));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    outer->addLayout(row);

    // The picture area keeps its size whether or not an image was found.
    logo_ = new QLabel(this);
    logo_->setObjectName(QStringLiteral("logo"));
    logo_->setFixedSize(128, 128);
    logo_->setAlignment(Qt::AlignCenter);
    QImageReader reader(logoPath.isEmpty() ? defaultLogoPath() : logoPath);
    // Applies the orientation stored in the image, so a rotated photo is shown upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (!image.isNull())
        logo_->setPixmap(QPixmap::fromImage(image.scaled(logo_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    row->addWidget(logo_, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    row->addLayout(texts);
    auto* name = new QLabel(qtext(korvex::texts::AppTitle), this);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    texts->addWidget(name);
    texts->addWidget(new QLabel(qtext(Message{korvex::texts::AboutVersion, {kVersion}}), this));
    const QString site = qtext(korvex::texts::AboutWebSite);
    // The escaped site is used as both the link target and the shown text, since arg replaces
    // every %1.
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(site.toHtmlEscaped()), this);
    link->setObjectName(QStringLiteral("website"));
    link->setTextFormat(Qt::RichText);
    link->setOpenExternalLinks(true);
    texts->addWidget(link);
    texts->addWidget(new QLabel(qtext(korvex::texts::AboutContact), this));
    texts->addStretch(1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(qtext(korvex::texts::AboutClose), QDialogButtonBox::AcceptRole);
    close->setDefault(true);
    // The Close button has the accept role, so clicking it accepts and closes the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    outer->addWidget(buttons);
}

}  // namespace korvex::app
