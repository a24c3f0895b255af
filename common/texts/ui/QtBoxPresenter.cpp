/*
 * Connects the message-box and input services to Qt windows. QtBoxPresenterInstallieren registers
 * one callback for text input and one for boxes; each request then opens a modal window and its
 * result is turned back into the service's own answer. A box request goes first to a window
 * registered for its kind, then to the own box or a QMessageBox. The registered windows are shared
 * state behind a mutex, and they are looked up per request, so BoxFensterSetzen may be called
 * before or after the install.
 */
#include "common/texts/ui/QtBoxPresenter.h"

#include "common/texts/BoxStandardTaste.h"
#include "common/texts/EigeneBoxLayout.h"
#include "common/texts/MsgBox.h"
#include "common/texts/InputQuery.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/EigeneBox.h"
#include "common/texts/ui/KnopfTexte.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <map>
#include <mutex>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace kavro::texts::ui {

namespace {

// Guards g_fenster, which requests read and BoxFensterSetzen writes.
std::mutex g_fensterMutex;
std::map<BoxAnfrage::Art, BoxFenster> g_fenster;

// Returns a copy, so the lock is released before the window runs. Held during a modal box, the
// non-recursive mutex would block a BoxFensterSetzen or a second request made meanwhile. An
// unregistered kind gives an empty function.
BoxFenster fensterFuer(BoxAnfrage::Art art)
{
    std::lock_guard lock(g_fensterMutex);
    auto it = g_fenster.find(art);
    return it == g_fenster.end() ? BoxFenster{} : it->second;
}

struct TasteZuId
{
    QMessageBox::StandardButton taste;
    int id;
};

constexpr TasteZuId kTasten[] = {
    {QMessageBox::Ok, kIdOk},         {QMessageBox::Cancel, kIdCancel}, {QMessageBox::Abort, kIdAbort},
    {QMessageBox::Retry, kIdRetry},   {QMessageBox::Ignore, kIdIgnore}, {QMessageBox::Yes, kIdYes},
    {QMessageBox::No, kIdNo},
};

QMessageBox::StandardButtons tastenFuer(unsigned flags)
{
    switch (flags & kMbTastenMaske) {
    case kMbOkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case kMbAbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case kMbYesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case kMbYesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case kMbRetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    // A lone OK also serves any button set not listed above.
    default:
        return QMessageBox::Ok;
    }
}

// The second button of the set, where the flags make it the default.
QMessageBox::StandardButton zweiteTaste(unsigned flags)
{
    switch (flags & kMbTastenMaske) {
    case kMbOkCancel:
    case kMbRetryCancel:
        return QMessageBox::Cancel;
    case kMbAbortRetryIgnore:
        return QMessageBox::Retry;
    case kMbYesNoCancel:
    case kMbYesNo:
        return QMessageBox::No;
    default:
        return QMessageBox::NoButton;
    }
}

QMessageBox::Icon symbolFuer(unsigned flags)
{
    switch (flags & kMbIconMaske) {
    case kMbIconError:
        return QMessageBox::Critical;
    case kMbIconQuestion:
        return QMessageBox::Question;
    case kMbIconWarning:
        return QMessageBox::Warning;
    case kMbIconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

BoxAntwort standardBox(QWidget* parent, const BoxAnfrage& a)
{
    QMessageBox box(symbolFuer(a.flags), QString::fromStdString(a.caption), QString::fromStdString(a.text),
                    tastenFuer(a.flags), parent);
    // The text often carries what a device, a server or a file named.
    box.setTextFormat(Qt::PlainText);
    // The whole caption shows in the title bar, however short the text.
    if (auto* raster = qobject_cast<QGridLayout*>(box.layout())) {
        const QMargins rand = raster->contentsMargins();
        // The width is that of the window, so the layout's margins come off: a minimum of 300 with
        // margins of 10 on both sides leaves a spacer of 280. It has no height and sits in a new
        // last row across all columns, so it only widens the box.
        const int breite = TitelMindestBreite(TitelBreite(box.windowTitle())) - rand.left() - rand.right();
        if (breite > 0)
            raster->addItem(new QSpacerItem(breite, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), raster->rowCount(),
                            0, 1, raster->columnCount());
    }
    // With kMbYesNoCancel and kMbDefButton2 the default becomes No. A lone OK has no second
    // button, and there, as without the flag, the choice stays with QMessageBox.
    if ((a.flags & kMbDefButtonMaske) == kMbDefButton2 && zweiteTaste(a.flags) != QMessageBox::NoButton)
        box.setDefaultButton(zweiteTaste(a.flags));
    int gedrueckt = box.exec();
    // exec gives Qt's button value, which the table turns into the service's id; a value without a
    // row counts as Cancel, even if the box had no such button.
    for (const TasteZuId& t : kTasten)
        if (t.taste == gedrueckt)
            return {t.id, false};
    return {kIdCancel, false};
}

BoxAntwort eigeneBox(QWidget* parent, const BoxAnfrage& a)
{
    TEigeneBox box(parent);
    box.setWindowTitle(QString::fromStdString(a.caption));
    box.lblText->setText(QString::fromStdString(a.text));
    box.chkCheck->setText(QString::fromStdString(a.checkCaption));
    // The state is returned even when the checkbox is hidden, so it has to start unchecked.
    box.chkCheck->setChecked(false);
    box.chkCheck->setVisible(a.checkVisible);
    box.chkCheck2->hide();
    box.btnJa->setText(QString::fromStdString(a.jaCaption));
    box.btnJa->show();
    box.btnNein->setText(QString::fromStdString(a.neinCaption));
    box.btnNein->setVisible(a.neinVisible);
    box.btnAbbrechen->hide();
    // The result of exec is passed on as the answer's id without a table, unlike in standardBox.
    int ergebnis = box.exec();
    return {ergebnis, box.chkCheck->isChecked()};
}

}  // namespace

void BoxFensterSetzen(BoxAnfrage::Art art, BoxFenster fenster)
{
    std::lock_guard lock(g_fensterMutex);
    g_fenster[art] = std::move(fenster);
}

void QtBoxPresenterInstallieren(QWidget* hauptfenster)
{
    // The callbacks outlive this call and may outlive the main window. The QPointer they copy
    // turns null when that window is destroyed, and later boxes then open without a parent.
    QPointer<QWidget> parent(hauptfenster);
    // Qt's own buttons and choosers follow the program's language switch.
    KnopfTexteInstallieren([] { return SprachOffset() == kOffsetDeutsch; });
    EingabePresenterSetzen([parent](const std::string& caption, const std::string& prompt,
                                    const std::string& vorgabe) -> std::optional<std::string> {
        bool ok = false;
        const QString text =
            QInputDialog::getText(parent.data(), QString::fromStdString(caption), QString::fromStdString(prompt),
                                  QLineEdit::Normal, QString::fromStdString(vorgabe), &ok);
        // Cancelling gives nullopt, while OK on an empty field gives an empty string; callers can
        // tell the two apart.
        if (!ok)
            return std::nullopt;
        return text.toStdString();
    });
    BoxPresenterSetzen([parent](const BoxAnfrage& a) {
        // Asked before the built-in kinds, so a registered window replaces even the standard box
        // for its kind.
        if (BoxFenster fenster = fensterFuer(a.art))
            return fenster(parent.data(), a);
        if (a.art == BoxAnfrage::Art::Schreibschutz)
            return BoxAntwort{};  // no window for it in this program
        if (a.art == BoxAnfrage::Art::EigeneBox)
            return eigeneBox(parent.data(), a);
        return standardBox(parent.data(), a);
    });
}

}  // namespace kavro::texts::ui
