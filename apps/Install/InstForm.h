#pragma once
// The installer's window: a notebook of ten pages under three buttons. The
// step machine decides; this window shows what it says.
#include "apps/Install/SchrittMaschine.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeView;
class QUrl;

namespace kavro::install {

class TInstForm : public QWidget, public WizardSicht
{
    Q_OBJECT
public:
    explicit TInstForm(InstallZustand& zustand, QWidget* parent = nullptr);

    SchrittMaschine& maschine() { return m_maschine; }

    // The questions the steps ask: answered by the user, or by a test.
    std::function<bool(const std::string&)> frageBeantworter;
    std::function<void(const std::string&)> fehlerMelder;
    // Whether a program of an installation still runs (replaceable for tests).
    std::function<bool(const std::string& installation)> anwendungsPruefer;
    // Hands a file to the desktop's viewer (replaceable for tests).
    std::function<bool(const QUrl&)> desktopOeffner;
    // The folder chooser of "Netzwerk" (the dialog; tests reach it as the active modal window).
    QString netzwerkOrdnerWaehlen(const QString& start);

    // WizardSicht
    void memo(const std::string& zeile) override;
    void vmemo(const std::string& zeile) override;
    bool frage(const std::string& text) override;
    void fehler(const std::string& text) override;
    void beep() override;
    void dokumentOeffnen(const std::filesystem::path& datei) override;
    void seiteZeigen(int seite) override;
    void schrittAnzeigen(int schritt) override;
    void tasten(std::optional<bool> weiter, std::optional<bool> zurueck, std::optional<bool> abbruch) override;
    int farbtiefe() override;
    bool andereAnwendungAktiv(const std::string& installation) override;
    void ordnerWahlZeigen(bool zeigen) override;
    void wPathSetzen(const std::string& text, bool editierbar) override;
    std::string wPathText() override;
    void readmeAbhaken(bool an) override;
    void abbruchBeschriften(const std::string& text) override;
    void grafikQuelleSetzen(const std::string& ordner) override;
    void abspannFuellen(const std::vector<std::string>& zeilen) override;
    void weiterFokus() override;
    void beschaeftigt(bool an) override;
    void schliessen() override;

    // Controls (named as in the window's design).
    QLabel* Label1;
    QLabel* Image1;  // the product logo, top right
    QLineEdit* StatEdit;
    QPushButton* WeiterBtn;
    QPushButton* BackBtn;
    QPushButton* AbbruchButton;
    QStackedWidget* Notebook;
    QRadioButton* GerBtn;
    QRadioButton* EngBtn;
    QCheckBox* ReadmeBox;
    QCheckBox* ProgBox;
    QLineEdit* WPath;
    QLabel* DrvLabel;
    QComboBox* DriveBox;
    QLabel* PathLabel;
    QTreeView* PathBox;
    QPushButton* NetzBtn;
    QPlainTextEdit* Memo;
    QCheckBox* GrfBox;
    QLabel* GrfDir;
    QComboBox* GrfDriveBox;
    QTreeView* GrfDirBox;
    QPlainTextEdit* VMemo;
    QPlainTextEdit* RdyMemo;
    QCheckBox* RunKavroBox;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void spracheAnwenden(int sprache);
    void grafikSteuerungen();
    // Shows the folder list at `ordner` or the nearest folder above it that
    // exists, without taking that folder into the path field.
    void ordnerListeZeigen(const std::string& ordner);
    QWidget* seite(int index);

    InstallZustand& m_z;
    SchrittMaschine m_maschine;
    QFileSystemModel* m_ordner = nullptr;
    QFileSystemModel* m_grfOrdner = nullptr;
    bool m_gezeigt = false;
    bool m_ordnerVonUns = false;  // the list moves to the path, not the path to the list
    bool m_ordnerListeLaedt = false;  // the list keeps the shown folder in view while it fills
};

}  // namespace kavro::install
