#include "common/ui/ProgrammEnde.h"

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/RunTermination.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace kavro::common::ui {

namespace {

// The requests to end: a kill, Ctrl+C, and a closed terminal or a logout,
// which must not lose what the program holds any more than a kill does.
constexpr int kEndeSignale[] = {SIGTERM, SIGINT, SIGHUP};

int g_rohr[2] = {-1, -1};
std::atomic<bool> g_signalEmpfangen{false};
std::atomic<bool> g_angefordert{false};
std::atomic<int> g_code{0};
ProgrammEnde* g_instanz = nullptr;

// Closes a dialog as "Cancel": a message box through its cancel button (so
// that it answers Cancel as a click would), any other dialog by reject.
void abbrechen(QDialog* dialog)
{
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        QAbstractButton* knopf = box->escapeButton();
        if (!knopf)
            knopf = box->button(QMessageBox::Cancel);
        for (QAbstractButton* b : box->buttons()) {
            if (!knopf && box->buttonRole(b) == QMessageBox::RejectRole)
                knopf = b;
        }
        if (knopf) {
            knopf->click();
            return;
        }
    }
    dialog->reject();
}

// Requests that come this soon after the first are the same request: a
// closed terminal sends SIGHUP twice (the shell passes its own on, and the
// kernel sends one when the shell ends), a logout sends SIGTERM and SIGHUP
// at once. Only a request after this is a second one.
constexpr std::int64_t kGleicheAnforderungNs = 2'000'000'000;

std::atomic<std::int64_t> g_ersteAnforderungNs{0};

std::int64_t jetztNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);  // async-signal-safe
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void signalEmpfangen(int nummer)
{
    const std::int64_t jetzt = jetztNs();
    // A second request while the first is still being carried out: the
    // program is stuck, so it ends at once. What a closed terminal or a
    // logout sends together counts once: it must not cut the close short.
    if (g_signalEmpfangen.exchange(true)) {
        if (jetzt - g_ersteAnforderungNs.load() < kGleicheAnforderungNs)
            return;
        platform::removePrivateWorkDirsNow();
        ::_exit(128 + nummer);
    }
    g_ersteAnforderungNs = jetzt;
    // Only async-signal-safe work here. A tool that only prepares something
    // for this program stops now (it may run on the thread that would turn
    // the event loop).
    platform::noteEndRequested();
    const char zeichen = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_rohr[1], &zeichen, 1);
}

}  // namespace

ProgrammEnde::ProgrammEnde(std::chrono::milliseconds frist) : m_frist(frist)
{
    g_instanz = this;
    m_melden = !qEnvironmentVariableIsEmpty("KAVRO_FENSTER_MELDEN");
    qApp->installEventFilter(this);
    if (::pipe2(g_rohr, O_CLOEXEC | O_NONBLOCK) != 0) {
        platform::takeOverTerminationRequests();
        return;
    }
    m_melder = new QSocketNotifier(g_rohr[0], QSocketNotifier::Read, this);
    connect(m_melder, &QSocketNotifier::activated, this, [this] {
        char puffer[16];
        while (::read(g_rohr[0], puffer, sizeof puffer) > 0) {
        }
        anfordernHier(Code());
    });
    struct sigaction art {};
    art.sa_handler = signalEmpfangen;
    sigemptyset(&art.sa_mask);
    // The handler runs whole before the next request is taken in.
    for (const int nummer : kEndeSignale)
        sigaddset(&art.sa_mask, nummer);
    art.sa_flags = SA_RESTART;
    for (const int nummer : kEndeSignale)
        ::sigaction(nummer, &art, nullptr);
    // A request that came while the program set itself up was held since the
    // first line of its main: it is taken in now, as any later one is.
    platform::takeOverTerminationRequests();
}

ProgrammEnde::~ProgrammEnde()
{
    // The handler stays: a request that comes while the program ends (the
    // second signal of a closed terminal, after the first ended it) must not
    // kill it before its exit has cleaned up. Without the pipe it only notes
    // the request.
    if (qApp)
        qApp->removeEventFilter(this);
    delete m_melder;
    m_melder = nullptr;
    // Forgotten before closed: a request that comes meanwhile never writes
    // into a descriptor the number of which was given out again.
    for (int& fd : g_rohr) {
        const int alt = fd;
        fd = -1;
        if (alt >= 0)
            ::close(alt);
    }
    if (g_instanz == this)
        g_instanz = nullptr;
}

void ProgrammEnde::SchliessenSetzen(std::function<void()> schliessen, std::function<bool()> imGange)
{
    m_schliessen = std::move(schliessen);
    m_imGange = std::move(imGange);
}

void ProgrammEnde::Anfordern(int code)
{
    if (!g_instanz) {
        if (!g_angefordert.exchange(true))
            g_code = code;
        return;
    }
    if (QThread::currentThread() == g_instanz->thread())
        g_instanz->anfordernHier(code);
    else
        QMetaObject::invokeMethod(g_instanz, [code] {
            if (g_instanz)
                g_instanz->anfordernHier(code);
        }, Qt::QueuedConnection);
}

bool ProgrammEnde::Angefordert()
{
    return g_angefordert;
}

bool ProgrammEnde::Eingegangen()
{
    return g_signalEmpfangen || g_angefordert;
}

int ProgrammEnde::Code()
{
    return g_code;
}

void ProgrammEnde::Zuruecksetzen()
{
    g_angefordert = false;
    g_signalEmpfangen = false;
    platform::noteEndRequested(false);
    g_code = 0;
}

void ProgrammEnde::anfordernHier(int code)
{
    if (g_angefordert.exchange(true))
        return;
    g_code = code;
    // Boxes and dialogs that show now are answered "Cancel"; those that show
    // later are, by the event filter, as soon as they show.
    dialogeSchliessen();
    if (!m_schliessen) {
        // No main window yet: the start-up's boxes return, and the start-up
        // code asks Angefordert() before it goes on.
        QCoreApplication::exit(code);
        return;
    }
    // The program's own close runs from the event loop, after the boxes have
    // returned; if it does not end the program within the grace period (a
    // refused close, a job that does not stop), the event loops end.
    QTimer::singleShot(0, this, [this] {
        if (m_schliessen)
            m_schliessen();
        fristAbwarten();
    });
}

void ProgrammEnde::fristAbwarten()
{
    QTimer::singleShot(m_frist, this, [this] {
        // Ended loops would stop the close that is still under way before
        // it saved (and every loop it opens later would return at once).
        // It ends the program itself; a second request ends it at once.
        if (m_imGange && m_imGange()) {
            fristAbwarten();
            return;
        }
        QCoreApplication::exit(Code());
    });
}

void ProgrammEnde::dialogeSchliessen()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    // Innermost first: a nested box returns before the dialog it was opened from.
    for (int runde = 0; runde < 100; ++runde) {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (!modal || !dialog || !dialog->isVisible())
            break;
        abbrechen(dialog);
        if (dialog->isVisible())
            dialog->hide();
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
            abbrechen(dialog);
    }
}

bool ProgrammEnde::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (ereignis->type() == QEvent::Show && objekt->isWidgetType()) {
        auto* fenster = static_cast<QWidget*>(objekt);
        if (fenster->isWindow()) {
            if (m_melden) {
                QString text = fenster->windowTitle();
                if (auto* box = qobject_cast<QMessageBox*>(fenster))
                    text += QStringLiteral(": ") + box->text();
                std::fprintf(stderr, "Kavro: shown: %s\n", text.simplified().toLocal8Bit().constData());
                std::fflush(stderr);
            }
            auto* dialog = qobject_cast<QDialog*>(fenster);
            if (dialog && Angefordert()) {
                QMetaObject::invokeMethod(
                    dialog,
                    [zeiger = QPointer<QDialog>(dialog)] {
                        if (zeiger && zeiger->isVisible())
                            abbrechen(zeiger);
                    },
                    Qt::QueuedConnection);
            }
        }
    }
    return QObject::eventFilter(objekt, ereignis);
}

QString KeineAntwortText(const QString& programm)
{
    return KeineAntwortText(programm, QLocale::system().language() == QLocale::German);
}

QString KeineAntwortText(const QString& programm, bool deutsch)
{
    if (deutsch)
        return programm + QStringLiteral(" läuft bereits, antwortet aber nicht.\nBeenden Sie das laufende "
                                         "Programm, bevor Sie es neu starten.");
    return programm + QStringLiteral(" is already running but does not respond.\nEnd the running program "
                                     "before you start it again.");
}

}  // namespace kavro::common::ui
