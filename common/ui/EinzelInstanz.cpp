/*
 * Lets one process per program and user hold an exclusive file lock and answer one-line requests
 * on a local socket. InstanzVorhanden takes the lock first and only then sets up the server; a
 * sender in another process connects, writes its line and blocks until "ok" comes back. Both paths
 * are built by basisName, so sender and receiver meet only under the same program name, apart from
 * case.
 */
#include "common/ui/EinzelInstanz.h"

#include "platform/Files.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace fs = std::filesystem;

namespace kavro::common::ui {
namespace {

// The newline is part of each constant: readLine returns it with the text, and whole lines are
// compared.
constexpr const char* kAnfrage = "aktivieren\n";
constexpr const char* kSchliessen = "schliessen\n";
constexpr const char* kAntwort = "ok\n";

// Program names are compared without case: "KavroPage" and "kavropage" are one program.
fs::path basisName(const QString& programm)
{
    return kavro::platform::runtimeDir() / (programm.toLower().toStdString() + "-" + kavro::platform::userName());
}

fs::path sperrDatei(const QString& programm)
{
    return basisName(programm).string() + ".instance";
}

fs::path sockel(const QString& programm)
{
    return basisName(programm).string() + ".socket";
}

// Sends one request line to the program's instance and waits for its "ok".
bool anfrageSenden(const QString& programm, const char* anfrage, int warteMs)
{
    const QString name = QString::fromStdString(sockel(programm).string());
    QElapsedTimer uhr;
    uhr.start();
    // The first instance may still be starting: try until the wait is over.
    while (uhr.elapsed() < warteMs) {
        QLocalSocket s;
        s.connectToServer(name);
        if (s.waitForConnected(200)) {
            s.write(anfrage);
            s.flush();
            // One wait covers connecting and answering: of 3000 ms, a connection made after 1000
            // leaves about 2000 for the reply.
            while (uhr.elapsed() < warteMs && !s.canReadLine())
                s.waitForReadyRead(100);
            return s.canReadLine() && s.readLine() == kAntwort;
        }
        QThread::msleep(50);
    }
    return false;
}

}  // namespace

EinzelInstanz::EinzelInstanz(QString programm, QObject* parent) : QObject(parent), m_programm(std::move(programm)) {}

EinzelInstanz::~EinzelInstanz()
{
    // m_sperre is still held here, so no successor can have put its own socket at this path yet.
    if (m_server)
        m_server->close();
}

fs::path EinzelInstanz::sockelPfad() const
{
    return sockel(m_programm);
}

bool EinzelInstanz::InstanzVorhanden()
{
    auto sperre = kavro::platform::FileLock::tryLock(sperrDatei(m_programm), kavro::platform::FileLock::Mode::Exclusive);
    // Only a lock held elsewhere counts as another instance; any other lock failure returns false
    // with neither lock nor server set up.
    if (!sperre)
        return sperre.error().code == kavro::platform::kErrLocked;
    // As a member the lock lasts as long as this object. It must be won before the socket is
    // removed, or a live instance would lose its own.
    m_sperre = std::move(sperre.value());
    // Whatever socket is left there belongs to an instance that has ended.
    const QString name = QString::fromStdString(sockelPfad().string());
    QLocalServer::removeServer(name);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, &EinzelInstanz::verbindungAnnehmen);
    m_server->listen(name);
    return false;
}

void EinzelInstanz::verbindungAnnehmen()
{
    while (QLocalSocket* s = m_server->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            // A line may arrive in pieces; the next readyRead looks again.
            if (!s->canReadLine())
                return;
            const QByteArray zeile = s->readLine();
            if (zeile == kAnfrage || zeile == kSchliessen) {
                s->write(kAntwort);
                // The reply goes out before the signal, because slots that run long would let the
                // sender's wait lapse.
                s->flush();
                if (zeile == kAnfrage)
                    emit aktivierenAngefragt();
                else
                    emit schliessenAngefragt();
            }
            s->disconnectFromServer();
        });
    }
}

bool EinzelInstanz::VorherigeInstanzAktivieren(int warteMs)
{
    return anfrageSenden(m_programm, kAnfrage, warteMs);
}

bool EinzelInstanz::InstanzSchliessen(const QString& programm, int warteMs)
{
    return anfrageSenden(programm, kSchliessen, warteMs);
}

bool EinzelInstanz::AnwendungsFensterSuchen(const QString& programm)
{
    // Shared mode keeps two simultaneous probes from taking each other for a running instance.
    auto sperre = kavro::platform::FileLock::tryLock(sperrDatei(programm), kavro::platform::FileLock::Mode::Shared);
    return !sperre && sperre.error().code == kavro::platform::kErrLocked;
}

}  // namespace kavro::common::ui
