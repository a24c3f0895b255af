#pragma once
// The installer's step machine: twelve steps over ten notebook pages. It
// decides which page shows, which buttons are enabled and which step comes
// next; the window only carries this out (WizardSicht).
#include "apps/Install/Installation.h"

#include <optional>
#include <string>
#include <vector>

namespace kavro::install {

enum Seite : int {
    kSeiteLogo = 0,
    kSeite16Farben = 1,
    kSeiteHinweise = 2,
    kSeitePfad = 3,
    kSeiteGrafik = 4,
    kSeiteAbspann = 5,
    kSeite256Farben = 6,
    kSeiteSchrift = 7,
    kSeiteManager = 8,
    kSeiteVereinbarung = 9,
};

class WizardSicht : public InstallSicht
{
public:
    virtual void seiteZeigen(int seite) = 0;
    virtual void schrittAnzeigen(int schritt) = 0;
    // Buttons: nullopt leaves one as it is.
    virtual void tasten(std::optional<bool> weiter, std::optional<bool> zurueck, std::optional<bool> abbruch) = 0;
    virtual int farbtiefe() = 0;
    // Whether a program of the installation in `installation` still runs.
    virtual bool andereAnwendungAktiv(const std::string& installation) = 0;
    virtual void ordnerWahlZeigen(bool zeigen) = 0;  // drive/path controls shown, memo hidden (and back)
    virtual void wPathSetzen(const std::string& text, bool editierbar) = 0;
    virtual std::string wPathText() = 0;
    virtual void readmeAbhaken(bool an) = 0;
    virtual void abbruchBeschriften(const std::string& text) = 0;
    virtual void grafikQuelleSetzen(const std::string& ordner) = 0;
    virtual void abspannFuellen(const std::vector<std::string>& zeilen) = 0;
    virtual void weiterFokus() = 0;
    virtual void beschaeftigt(bool an) = 0;  // hourglass
    virtual void schliessen() = 0;
};

class SchrittMaschine
{
public:
    SchrittMaschine(InstallZustand& z, WizardSicht& sicht) : m_z(z), m_sicht(sicht), m_install(z, sicht) {}

    int schritt() const { return m_schritt; }
    // Runs step n (0: the current step again; above 12 counts as 12).
    void ShowStep(int n);
    void weiter() { ShowStep(m_schritt + 1); }
    void zurueck() { ShowStep(m_schritt == 11 ? 9 : m_schritt - 1); }
    // The window closes: the installed program starts when asked.
    void beimSchliessen() { m_install.StartInstalledProgram(); }

    Installation& installation() { return m_install; }

private:
    InstallZustand& m_z;
    WizardSicht& m_sicht;
    Installation m_install;
    int m_schritt = 0;
};

}  // namespace kavro::install
