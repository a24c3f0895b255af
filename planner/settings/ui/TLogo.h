#pragma once
// The logo dialog "Logo": places a logo or an EPG banner on a preview of the
// television picture. Created once and reused. Logo mode (the catalogue):
// LogoLaden, then shown without waiting; OK queues a logo job in the
// transfer list. Banner mode (the send-plan page): shown modally; OK stores
// the layout in [EPGToBanner]. Every close stores the shown values as the
// defaults of the next logo. The decisions live in LogoGeometrie and
// LogoEinstellungen; this window shows them.
#include <QDialog>
#include <QImage>

#include <vector>

#include "planner/settings/LogoEinstellungen.h"
#include "planner/settings/LogoGeometrie.h"
#include "planner/settings/LogoSchriften.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;

namespace kavro::planner::settings::ui {

class LogoVorschau;

class TLogo : public QDialog
{
    Q_OBJECT
public:
    explicit TLogo(QWidget* parent = nullptr);

    // The dialog parameters, set by the caller.
    LogoParameter Parameter;
    LogoGeometrie Geometrie;

    // Fills the dialog for logo mode; always true.
    bool LogoLaden();
    // Loads the picture; false (message 1947 shown) when it cannot be read.
    bool LogoBildLaden();
    // The language switch: captions and the format texts, keeping the choice.
    void TexteSetzen();

    // The fonts of the banner's font combo, parallel to its items.
    std::vector<LogoSchrift> Schriften;
    // Colour dialog of "..."; tests replace it. Returns the chosen colour or
    // an invalid one when cancelled.
    std::function<QColor(const QColor&)> FarbeWaehlen;

    QTabWidget* Seiten = nullptr;
    QLineEdit* edtLeft = nullptr;
    QLineEdit* edtTop = nullptr;
    QLineEdit* edtHeight = nullptr;
    QLineEdit* edtWidth = nullptr;
    QLabel* lblWidth = nullptr;
    QLineEdit* edtName = nullptr;
    QComboBox* cmbLogoFormat = nullptr;
    QCheckBox* chkFading = nullptr;
    QCheckBox* chkZoom = nullptr;
    QComboBox* cmbFont = nullptr;
    QFrame* panFarbe = nullptr;
    QPushButton* btnFarbe = nullptr;
    QSlider* TrackBar1 = nullptr;
    QPushButton* btnOK = nullptr;
    LogoVorschau* Vorschau = nullptr;

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void FormClose();
    void btnOKClick();
    void cmbLogoFormatChange(int index);
    void chkZoomClick();
    void edtLeftKeyUp();
    void btnFarbeClick();
    void cmbFontChange();
    // Combo item of a format code; the combo stays when none has it.
    void formatWaehlen(int code);
    // The model's fields into the edit fields, the preview redrawn.
    void felderZeigen();
    void felderLesen();
    void bannerSchriftSetzen();
    QColor farbe() const;
    void farbeSetzen(const QColor& farbe);

    QWidget* m_formatierung = nullptr;
};

// Creates the dialog once as a child of the main window and registers it in
// the window factory: LogoZeigen (catalogue, logo mode) and LogoBannerZeigen
// (send-plan page, banner mode).
TLogo* TLogoAnlegen(QWidget* hauptfenster);

}  // namespace kavro::planner::settings::ui
