#pragma once
// The device-type dialog "Geraete-Typ": model, memory size and player type of
// a device stated by hand. The accepted flag is true only after OK; the
// window's close button leaves it false, so the caller changes nothing.
#include <QDialog>

#include "planner/settings/GeraeteTypWahl.h"

class QComboBox;
class QPushButton;

namespace kavro::planner::settings::ui {

class TGeraeteTyp : public QDialog
{
    Q_OBJECT
public:
    explicit TGeraeteTyp(QWidget* parent = nullptr);

    void Vorbelegen(const TypAuswahl& auswahl);
    TypAuswahl Auswahl() const;
    bool akzeptiert() const { return m_akzeptiert; }

    QComboBox* cmbTyp;
    QComboBox* cmbGeraetFB;
    QComboBox* cmbPlayertyp;
    QPushButton* btnOK;

    void btnOKClick();

protected:
    void showEvent(QShowEvent* ereignis) override;

private:
    bool m_akzeptiert = false;
};

}  // namespace kavro::planner::settings::ui
