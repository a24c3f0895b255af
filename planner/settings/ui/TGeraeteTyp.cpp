/*
 * Asks for a device's type through three lists and hands the choice over as list positions in a
 * TypAuswahl. The caller fills the lists with Vorbelegen(), shows the dialog, then checks
 * akzeptiert() before it uses Auswahl().
 */
#include "planner/settings/ui/TGeraeteTyp.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "planner/settings/EinstellungsTexte.h"

namespace kavro::planner::settings::ui {

namespace {

QString text(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }

QLabel* beschriftung(int nr, QWidget* parent)
{
    auto* l = new QLabel(text(nr), parent);
    texts::ui::textTagSetzen(l, nr);
    return l;
}

}  // namespace

TGeraeteTyp::TGeraeteTyp(QWidget* parent) : QDialog(parent)
{
    setObjectName("GeraeteTyp");
    setWindowTitle(text(1582));
    texts::ui::textTagSetzen(this, 1582);
    setModal(true);
    cmbTyp = new QComboBox(this);
    cmbTyp->setObjectName("cmbTyp");
    // The model names are the products' own and stay in every language.
    cmbTyp->addItems({"QUNA", "QUNA HD-TV", "QUNA 4", "ZUVARO", "QUNA 4 C"});
    cmbGeraetFB = new QComboBox(this);
    cmbGeraetFB->setObjectName("cmbGeraetFB");
    cmbGeraetFB->addItems({"Mini", "Profi"});
    cmbPlayertyp = new QComboBox(this);
    cmbPlayertyp->setObjectName("cmbPlayertyp");
    cmbPlayertyp->addItems({"MPEG 2", "H.264 Audio: MP2", "H.264 Audio: AC3"});
    btnOK = new QPushButton(text(1583), this);
    btnOK->setObjectName("btnOK");
    texts::ui::textTagSetzen(btnOK, 1583);

    auto* form = new QFormLayout;
    form->addRow(beschriftung(8747, this), cmbTyp);
    form->addRow(beschriftung(8748, this), cmbGeraetFB);
    form->addRow(beschriftung(107, this), cmbPlayertyp);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(btnOK, 0, Qt::AlignRight);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TGeraeteTyp::Vorbelegen(const TypAuswahl& a)
{
    // The values are positions in the lists the constructor fills, so reordering those items
    // changes what a stored TypAuswahl means. An index of -1 leaves a box without a selection, and
    // Auswahl() returns that -1 again.
    cmbTyp->setCurrentIndex(a.Typ);
    cmbGeraetFB->setCurrentIndex(a.Speicher);
    cmbPlayertyp->setCurrentIndex(a.Player);
}

TypAuswahl TGeraeteTyp::Auswahl() const
{
    TypAuswahl a;
    a.Typ = cmbTyp->currentIndex();
    a.Speicher = cmbGeraetFB->currentIndex();
    a.Player = cmbPlayertyp->currentIndex();
    return a;
}

void TGeraeteTyp::showEvent(QShowEvent* ereignis)
{
    // The dialog can be shown repeatedly; without this reset, an OK from an earlier showing would
    // still count after the window is closed by its button.
    m_akzeptiert = false;
    QDialog::showEvent(ereignis);
}

void TGeraeteTyp::btnOKClick()
{
    // Set before accept(), which ends the dialog and lets the caller read the flag.
    m_akzeptiert = true;
    accept();
}

}  // namespace kavro::planner::settings::ui
