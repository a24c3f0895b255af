/*
 * Shows the question box and turns the user's choice into one of the kId answers. The caller sets
 * the texts and hides or shows the parts first; showEvent then runs anordnen, which measures them,
 * lets EigeneBoxAnordnen compute the places and applies these. Buttons and Escape end in done,
 * which hides the check boxes again. Alongside, a program-wide flag is set on showing and on key
 * presses and cleared by a mouse press on a button and on closing.
 */
#include "common/texts/ui/EigeneBox.h"

#include "common/texts/EigeneBoxLayout.h"
#include "common/texts/MsgBox.h"
#include "common/texts/ui/TextTag.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <atomic>

namespace kavro::texts::ui {

namespace {
std::atomic<bool> g_tastaturBenutzt{false};

QRect rechteck(const BoxRechteck& r)
{
    return QRect(r.x, r.y, r.breite, r.hoehe);
}
}  // namespace

int TitelBreite(const QString& titel)
{
    if (titel.isEmpty())
        return 0;
    QFont schrift = QApplication::font();
    schrift.setBold(true);
    return QFontMetrics(schrift).horizontalAdvance(titel);
}

bool TastaturBenutzt()
{
    return g_tastaturBenutzt.load();
}

void TastaturBenutztSetzen(bool wert)
{
    g_tastaturBenutzt.store(wert);
}

TEigeneBox::TEigeneBox(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("TEigeneBox");
    textTagSetzen(this, 1388);  // "Änderungen speichern"
    lblText = new QLabel(this);
    lblText->setObjectName("lblText");
    lblText->setTextFormat(Qt::PlainText);
    lblText->setWordWrap(true);
    chkCheck = new QCheckBox(this);
    chkCheck->setObjectName("chkCheck");
    chkCheck->hide();
    chkCheck2 = new QCheckBox(this);
    chkCheck2->setObjectName("chkCheck2");
    chkCheck2->hide();
    btnJa = new QPushButton(this);
    btnJa->setObjectName("btnJa");
    btnNein = new QPushButton(this);
    btnNein->setObjectName("btnNein");
    btnAbbrechen = new QPushButton(this);
    btnAbbrechen->setObjectName("btnAbbrechen");
    panelBild = new QFrame(this);
    panelBild->setObjectName("panelBild");
    imgBild = new QLabel(panelBild);
    imgBild->setObjectName("imgBild");
    imgBild->setGeometry(0, 0, 32, 32);
    imgBild->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));

    connect(btnJa, &QPushButton::clicked, this, [this] { done(kIdYes); });
    connect(btnNein, &QPushButton::clicked, this, [this] { done(kIdNo); });
    connect(btnAbbrechen, &QPushButton::clicked, this, [this] { done(kIdCancel); });
    for (QPushButton* b : {btnJa, btnNein, btnAbbrechen})
        b->installEventFilter(this);
}

void TEigeneBox::anordnen()
{
    EigeneBoxMasse m;
    QFontMetrics fm(btnJa->font());
    // isHidden tells whether a button itself was hidden, whatever the state of the box, so hidden
    // buttons take no room.
    for (QPushButton* b : {btnJa, btnNein, btnAbbrechen})
        if (!b->isHidden())
            m.tastenTextBreiten.push_back(fm.horizontalAdvance(b->text()));
    m.tastenHoehe = btnJa->sizeHint().height();
    QFontMetrics textFm(lblText->font());
    QRect textGroesse = textFm.boundingRect(QRect(0, 0, 600, 10000), Qt::TextWordWrap, lblText->text());
    m.textBreite = textGroesse.width();
    // A text of one line goes into the layout with height 13; the label below gets at least one
    // line of its font, so that larger letters are not cut off.
    m.textHoehe = textGroesse.height() > textFm.height() ? textGroesse.height() : 13;
    m.checkSichtbar = !chkCheck->isHidden();
    m.check2Sichtbar = !chkCheck2->isHidden();
    m.checkHoehe = chkCheck->sizeHint().height();
    m.titelBreite = TitelBreite(windowTitle());

    EigeneBoxLage lage = EigeneBoxAnordnen(m);
    setFixedSize(lage.breite, lage.hoehe);
    lblText->setGeometry(lage.text.x, lage.text.y, lage.text.breite, std::max(lage.text.hoehe, textFm.height()));
    chkCheck->setGeometry(rechteck(lage.check));
    chkCheck2->setGeometry(rechteck(lage.check2));
    panelBild->setGeometry(rechteck(lage.bild));
    // The places are handed out in the order in which the widths were collected: with btnNein
    // hidden, the second place goes to btnAbbrechen.
    size_t i = 0;
    for (QPushButton* b : {btnJa, btnNein, btnAbbrechen})
        if (!b->isHidden() && i < lage.tasten.size())
            b->setGeometry(rechteck(lage.tasten[i++]));
    if (!btnJa->isHidden())
        btnJa->setFocus();
    else
        btnNein->setFocus();

    // Centred on the main window across, on the screen up and down.
    QScreen* bildschirm = screen();
    QRect flaeche = bildschirm ? bildschirm->availableGeometry() : QRect(0, 0, 1024, 768);
    QWidget* haupt = parentWidget() ? parentWidget()->window() : nullptr;
    // A main window centred at x = 800 puts a box 400 wide at 600; without a parent the middle of
    // the screen counts.
    int x = haupt ? haupt->geometry().center().x() - lage.breite / 2 : flaeche.center().x() - lage.breite / 2;
    move(x, flaeche.center().y() - lage.hoehe / 2);
}

void TEigeneBox::showEvent(QShowEvent* event)
{
    TastaturBenutztSetzen(true);
    anordnen();
    // Takes back one override cursor, such as a wait cursor, so that it does not stay over the
    // box; it is not set again afterwards.
    QApplication::restoreOverrideCursor();
    QDialog::showEvent(event);
}

void TEigeneBox::keyPressEvent(QKeyEvent* event)
{
    TastaturBenutztSetzen(true);
    // QDialog would answer Escape with 0; the box answers 2 as btnAbbrechen does, even when that
    // button is hidden.
    if (event->key() == Qt::Key_Escape) {
        done(kIdCancel);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TEigeneBox::closeEvent(QCloseEvent* event)
{
    TastaturBenutztSetzen(false);
    QDialog::closeEvent(event);
}

// Hiding leaves the check state readable for the caller, but a check box must be shown again
// before the box is used once more.
void TEigeneBox::done(int result)
{
    TastaturBenutztSetzen(false);
    chkCheck->hide();
    chkCheck2->hide();
    QDialog::done(result);
}

// Presses on the three buttons are seen here, since a button consumes them before they reach the
// box. The event is noted and passed on, so the click still works.
bool TEigeneBox::eventFilter(QObject* objekt, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        TastaturBenutztSetzen(false);
    return QDialog::eventFilter(objekt, event);
}

}  // namespace kavro::texts::ui
