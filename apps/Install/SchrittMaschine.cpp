/*
 * Drives the wizard: ShowStep runs the work of one step through m_install and shows its page
 * through m_sicht. m_z carries the form fields from step to step, and m_schritt holds the last
 * step that was reached. Steps that are skipped, refused or completed in one go call ShowStep
 * again, so one call can pass through several steps. A branch that stops early leaves m_schritt
 * alone, and a later ShowStep(0) then repeats the step before it.
 */
#include "apps/Install/SchrittMaschine.h"

#include "apps/Install/Farbtiefe.h"

#include "common/texts/Language.h"

namespace kavro::install {

void SchrittMaschine::ShowStep(int n)
{
    if (n == 0)
        n = m_schritt;
    if (n > 12)
        n = 12;
    // Announced before the step decides anything, so a step that passes control on is announced
    // first and its successor after it.
    m_sicht.schrittAnzeigen(n);
    switch (n) {
    case 1:
        m_sicht.seiteZeigen(kSeiteLogo);
        m_sicht.tasten(std::nullopt, false, std::nullopt);
        m_install.VorherigeInstallationLesen();
        m_sicht.wPathSetzen(m_z.wPath, false);
        m_schritt = 1;
        break;
    case 2:
        m_sicht.seiteZeigen(kSeiteVereinbarung);
        m_sicht.tasten(std::nullopt, true, std::nullopt);
        m_schritt = 2;
        break;
    case 3:
        // The programs of the installation that would be updated: the
        // proposed (previous) folder here, the chosen one again in step 7.
        if (m_sicht.andereAnwendungAktiv(m_z.wPath)) {
            // m_schritt is not advanced here: coming from step 2 it stays 2, and the check is made
            // again when step 3 is next entered.
            m_sicht.seiteZeigen(kSeiteManager);
            m_sicht.tasten(false, false, true);
            break;
        }
        m_sicht.tasten(std::nullopt, true, std::nullopt);
        if (const auto warnung = FarbtiefePruefen(m_sicht.farbtiefe()).seite) {
            m_sicht.seiteZeigen(*warnung);
            m_schritt = 3;
        } else {
            // With nothing to warn about the page is skipped in the direction of travel. m_schritt
            // still holds the step the user came from: from 4 it goes back to 2, from 2 it goes on
            // to 4.
            ShowStep(m_schritt > 3 ? 2 : 4);
        }
        break;
    case 4:
        m_install.ShowReadme();
        m_sicht.seiteZeigen(kSeiteHinweise);
        m_sicht.readmeAbhaken(false);
        m_z.readme = false;
        m_schritt = 4;
        break;
    case 5:
        m_sicht.seiteZeigen(kSeitePfad);
        m_sicht.ordnerWahlZeigen(true);
        m_sicht.wPathSetzen(m_sicht.wPathText(), true);
        m_schritt = 5;
        break;
    case 6:
        // Common launchers refuse a menu entry whose program lies in a folder
        // with "%" in its name: the operator hears it before anything is made.
        if (m_z.programmGruppe && !MenueEintragStartbar(m_sicht.wPathText()) &&
            !m_sicht.frage(texts::GetLangText(kTextProzentImOrdner))) {
            ShowStep(5);
            break;
        }
        m_sicht.seiteZeigen(kSeitePfad);
        m_z.wPath = m_sicht.wPathText();
        m_sicht.wPathSetzen(m_z.wPath, false);
        // From here on the steps work with installDir, so the field's text must be copied before
        // step 7 checks, prepares and fills that folder.
        m_z.installDir = m_z.wPath;
        m_sicht.ordnerWahlZeigen(false);
        m_sicht.weiterFokus();
        m_schritt = 6;
        break;
    // This step never stores 7 in m_schritt. Success runs straight on into step 8, and a refused
    // folder leads back to step 5; the other exits keep the earlier value. The running programs
    // are checked before PrepareFolder touches the folder.
    case 7: {
        if (m_sicht.andereAnwendungAktiv(m_z.installDir)) {
            m_sicht.seiteZeigen(kSeiteManager);
            m_sicht.tasten(false, false, true);
            return;
        }
        switch (m_install.PrepareFolder()) {
        case Installation::Vorbereitung::OrdnerSeite:
            ShowStep(5);
            return;
        case Installation::Vorbereitung::Schliessen:
            m_sicht.schliessen();
            return;
        case Installation::Vorbereitung::SchriftGesperrt:
            m_sicht.seiteZeigen(kSeiteSchrift);
            m_sicht.tasten(false, false, true);
            return;
        case Installation::Vorbereitung::Weiter:
            break;
        }
        m_sicht.seiteZeigen(kSeitePfad);
        // The buttons are disabled before the files are installed and enabled again only on
        // success.
        m_sicht.tasten(false, false, false);
        m_sicht.beschaeftigt(true);
        auto r = m_install.InstallFiles();
        m_sicht.beschaeftigt(false);
        if (!r) {
            // The error is shown; the window stays with all buttons disabled.
            m_sicht.fehler(r.error().text);
            return;
        }
        m_sicht.tasten(true, std::nullopt, true);
        ShowStep(8);
        break;
    }
    case 8:
        m_sicht.tasten(false, std::nullopt, std::nullopt);
        m_sicht.seiteZeigen(kSeitePfad);
        m_sicht.beschaeftigt(true);
        m_install.FinishInstallation();
        m_sicht.beschaeftigt(false);
        m_sicht.tasten(true, std::nullopt, true);
        m_sicht.weiterFokus();
        m_schritt = 8;
        break;
    case 9:
        m_sicht.grafikQuelleSetzen(m_z.installDir);
        // The installation folder is the proposed archive source, set in the window and in m_z
        // alike so that both start out the same.
        m_z.grfDir = m_z.installDir;
        m_sicht.seiteZeigen(kSeiteGrafik);
        m_sicht.tasten(true, false, std::nullopt);
        m_sicht.abbruchBeschriften(texts::GetLangText(1105));
        m_schritt = 9;
        break;
    case 10:
        if (m_z.grafikArchiv) {
            m_sicht.tasten(false, std::nullopt, std::nullopt);
            m_sicht.beschaeftigt(true);
            int ergebnis = m_install.TakeOverGraphicsArchive();
            m_sicht.beschaeftigt(false);
            m_sicht.tasten(true, std::nullopt, std::nullopt);
            // Only a complete take-over moves on to step 10. With result 1 or 2 m_schritt keeps
            // its value, so after step 9 the archive page remains current and another folder can
            // be tried.
            if (ergebnis == 0)
                m_schritt = 10;
        } else {
            ShowStep(11);
        }
        break;
    case 11: {
        // The check runs again each time this step is entered, before the closing page is shown.
        m_install.RunPaintCheck();
        m_sicht.seiteZeigen(kSeiteAbspann);
        m_sicht.tasten(true, true, false);
        std::vector<std::string> zeilen{""};
        // Together with the blank first line and the program's location, texts 40 to 43 make six
        // lines.
        for (int nr = 40; nr <= 43; ++nr)
            zeilen.push_back(texts::GetLangText(nr));
        zeilen.push_back(" \"KavroPlan\" in: \"" + m_z.installDir + "\"");
        m_sicht.abspannFuellen(zeilen);
        m_schritt = 11;
        break;
    }
    case 12:
        // Stored before closing, so anything that reads the step while the window closes already
        // finds 12.
        m_schritt = 12;
        m_sicht.schliessen();
        break;
    default:
        break;
    }
}

}  // namespace kavro::install
