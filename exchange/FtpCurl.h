#pragma once
// What every libcurl handle of the FTP client shares (exchange/FtpVerbindung,
// exchange/FtpSitzung): the URL of a remote folder or file and the options
// that keep credentials out of URLs and logs.
#include <curl/curl.h>

#include <string>

#include "exchange/FtpVerbindung.h"

namespace kavro::exchange {

// "ftp://host:port/" + each folder of z.Ordner percent-encoded on its own +
// "/" + the encoded name (empty: the folder itself). Port 0 or less: 21.
std::string FtpUrl(const FtpZugang& z, const std::string& name);

// Credentials through their own options (never in the URL, so they are not
// escaped into texts), only the FTP protocol, time-outs, TLS when offered,
// passive unless the account says otherwise, libcurl's own output off.
void FtpOptionenSetzen(CURL* c, const FtpZugang& z, const FtpZeiten& t, char* fehlerPuffer);

// curl_global_init once per process.
void FtpCurlStarten();

}  // namespace kavro::exchange
