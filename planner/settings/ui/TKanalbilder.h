#pragma once
// The dialog "Kanalbilder-Einstellungen": the channel-picture settings of the
// open device per range of teletext pages (standard or own layout with
// background colour or picture, font, font colour and the place of the page
// text) and a preview of the first page of a range as the device will play
// it. The decisions live in planner/settings/KanalbilderModell; this window
// draws them and forwards input. Modal; created once by TKanalbilderAnlegen.
#include <QColor>
#include <QDialog>
#include <QHash>
#include <QPixmap>

#include <functional>
#include <memory>
#include <optional>

#include "planner/settings/KanalbilderModell.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace kavro::planner::settings::ui {

class TMyTrackBar;

class TKanalbilder : public QDialog
{
    Q_OBJECT
public:
    explicit TKanalbilder(QWidget* parent = nullptr);
    ~TKanalbilder() override;

    // Loads the open device's list into the grid (no row selected).
    void FormShow();
    // FormShow, then the dialog modally.
    void Zeigen();
    // The captions in the language chosen now.
    void TexteSetzen();

    // The colour chooser; nothing when cancelled (tests answer it).
    std::function<std::optional<QColor>(const QColor& start)> FarbeWaehlen;
    // The picture file chooser; empty when cancelled.
    std::function<QString()> BildWaehlen;

    // --- Handlers, public for the tests.
    void grdKanalbilderMouseDown(int zeile, int spalte);  // grid row 1-based, column 0-4
    void edtTafelChange();
    void chkLayoutClick();
    void btnHintergrundbildClick();
    void btnHintergrundfarbeClick();
    void chkHintergrundfarbeClick();
    void btnFarbeClick();
    void optFontFarbeClick();
    void cmbFontChange();
    void traTafelLeftChange(int position);
    void btnLoeschenClick();
    void btnRefeshClick();

    const KanalbilderModell& Modell() const { return *m_modell; }
    // The grid cell of a model row and column (row 1-based).
    int Zeile() const { return m_zeile; }
    int Spalte() const { return m_spalte; }
    // The page text's width in preview pixels.
    int TextBreite() const { return m_textBreite; }
    // The thumbnail of a background picture (24 pixels high), made once.
    QPixmap Vorschaubild(const std::string& name);

    QTableWidget* grdKanalbilder;
    QLineEdit* edtTafel;
    QCheckBox* chkLayout;
    QGroupBox* grpSchrift;
    QComboBox* cmbFont;
    QRadioButton* optFontFarbeTafel;
    QRadioButton* optFontFarbeSelbst;
    QPushButton* btnFarbe;
    QGroupBox* grpHintergrund;
    QCheckBox* chkHintergrundbild;
    QPushButton* btnHintergrundbild;
    QCheckBox* chkHintergrundfarbe;
    QPushButton* btnHintergrundfarbe;
    QGroupBox* grpTafelausrichtung;
    TMyTrackBar* traTafelLeft;
    QLineEdit* edtTafelLeft;
    QFrame* panKanalbild;    // the preview panel
    QLabel* imgHintergrund;  // the background picture in it
    QFrame* panTafel;        // where the page text goes
    QLabel* imgVorschau;     // a rendered page
    QPushButton* btnLoeschen;
    QPushButton* btnRefesh;
    QPushButton* btnSchliessen;

protected:
    void done(int r) override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void gridAufbauen();
    void zeileLaden(int zeile);
    void steuerungZuruecksetzen();
    void speichern();
    KanalbildEingaben eingaben() const;
    void textBreiteSetzen();
    void trackBarSetzen(int position);
    // The text width of the chosen layout and font, and the bar's range
    // for it; a position beyond the range is lowered.
    void bereichAnpassen();
    void hintergrundZeigen(const std::string& name);
    void editorPlatzieren();
    void editorBewegen(int zeile, int spalte);
    void farbeZeigen();

    std::unique_ptr<KanalbilderModell> m_modell;
    KanalbildMasse m_masse;
    int m_zeile = -1;
    int m_spalte = -1;
    bool m_laedt = false;       // controls are set by code: nothing is stored
    bool m_trackCode = false;   // the track bar is moved by code
    std::string m_bild;         // the chosen background picture's file name
    std::int32_t m_hintergrundfarbe = 0;
    std::int32_t m_schriftfarbe = 0;
    int m_textBreite = kStandardTextBreite;
    QHash<QString, QPixmap> m_vorschaubilder;
};

// Creates the dialog once under the main window and wires the settings
// page's button "Kanalbilderzeugung..." to it.
TKanalbilder* TKanalbilderAnlegen(QWidget* hauptfenster);

}  // namespace kavro::planner::settings::ui
