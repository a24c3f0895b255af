/*
 * Gets a text in front of the operator, first through the desktop and, when that fails, in a
 * dialog of its own. The fallback reads the whole file, decodes it, evens out the line ends and
 * hands the result to TextZeigen, which can also be called alone. NichtLesbar can only come after
 * the desktop has failed.
 */
#include "common/ui/TextDateiZeigen.h"

#include "platform/Files.h"
#include "platform/TextCodec.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QUrl>
#include <QVBoxLayout>

namespace kavro::common::ui {

QString TextDateiInhalt(const std::string& bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes count as an error instead of
    // waiting for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding runs only on conversion to QString, so the type must be spelled out: with auto,
    // hasError would be asked too early. A lone 0xFC is invalid UTF-8 and ends up as the
    // Windows-1252 "ü".
    QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError())
        return text;
    return QString::fromStdString(platform::decodeToUtf8(bytes, platform::CodePage::Cp1252));
}

void TextZeigen(const QString& titel, const QString& text, QWidget* parent)
{
    // A window of its own (Qt::Window) also when it has a parent: it stays
    // beside the program's window and goes with it.
    auto* fenster = new QDialog(parent, Qt::Window);
    fenster->setObjectName("TextDateiFenster");
    // Nobody keeps the pointer; closing frees the window with its children.
    fenster->setAttribute(Qt::WA_DeleteOnClose);
    fenster->setWindowTitle(titel);
    auto* feld = new QPlainTextEdit(fenster);
    feld->setObjectName("TextDateiText");
    feld->setReadOnly(true);
    feld->setLineWrapMode(QPlainTextEdit::NoWrap);
    feld->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    feld->setPlainText(text);
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Close, fenster);
    QObject::connect(knoepfe, &QDialogButtonBox::rejected, fenster, &QDialog::close);
    auto* layout = new QVBoxLayout(fenster);
    layout->addWidget(feld);
    layout->addWidget(knoepfe);
    fenster->resize(640, 480);
    fenster->show();
}

TextGezeigt TextDateiZeigen(const std::filesystem::path& datei, QWidget* parent, const DesktopOeffner& oeffner)
{
    const QUrl adresse = QUrl::fromLocalFile(QString::fromStdString(datei.string()));
    const bool geoeffnet = oeffner ? oeffner(adresse) : QDesktopServices::openUrl(adresse);
    if (geoeffnet)
        return TextGezeigt::Desktop;

    auto inhalt = platform::readFile(datei);
    if (!inhalt)
        return TextGezeigt::NichtLesbar;

    // Line ends of Windows files would show as blanks at the line ends.
    QString text = TextDateiInhalt(inhalt.value());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    TextZeigen(QString::fromStdString(datei.filename().string()), text, parent);
    return TextGezeigt::EigenesFenster;
}

}  // namespace kavro::common::ui
