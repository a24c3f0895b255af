#pragma once
// One running instance per window program and user. The first start holds a kernel
// lock on "<program>-<user>.instance" in the runtime folder (freed when it
// ends, also by a crash) and listens on a local socket next to it; a second
// start finds the lock taken, asks the first through the socket to restore,
// raise and activate its window, and ends without creating a form. Another
// program may ask a running instance to close its main window the same way
// (KavroPlan closes the page editor before it closes a plan).
#include "platform/FileLock.h"

#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>

class QLocalServer;

namespace kavro::common::ui {

class EinzelInstanz : public QObject
{
    Q_OBJECT
public:
    explicit EinzelInstanz(QString programm, QObject* parent = nullptr);
    ~EinzelInstanz() override;

    // True when another instance runs. Otherwise this one becomes the
    // instance: it keeps the lock and listens for activate requests.
    bool InstanzVorhanden();

    // Asks the running instance to come to the front; false when it did not
    // answer within the wait.
    bool VorherigeInstanzAktivieren(int warteMs = 3000);

    // Whether an instance of the named program of this user runs (used to
    // find a running KavroPage).
    static bool AnwendungsFensterSuchen(const QString& programm);

    // Asks the running instance of the named program of this user to close
    // its main window; false when none answered within the wait.
    static bool InstanzSchliessen(const QString& programm, int warteMs = 3000);

    std::filesystem::path sockelPfad() const;

signals:
    // A second start asked this instance to come to the front.
    void aktivierenAngefragt();
    // Another program asked this instance to close its main window.
    void schliessenAngefragt();

private:
    void verbindungAnnehmen();

    QString m_programm;
    kavro::platform::FileLock m_sperre;
    std::unique_ptr<QLocalServer> m_server;
};

}  // namespace kavro::common::ui
