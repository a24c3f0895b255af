// "/L:" with the letters of the transports beside UDP and the local page
// file: IPX, modem, null modem and ISDN. The character after the letter is
// the IPX or COM port number (its code minus that of "0"); the links get the
// low 16 bits of the run's customer number.
#include "apps/KavroLink/LinkArgumente.h"
#include "apps/KavroLink/LinkLauf.h"

#include "devicelink/IpxLink.h"
#include "devicelink/IsdnLink.h"
#include "devicelink/ModemLink.h"
#include "devicelink/NullModemLink.h"

namespace kavro::kavrolink {

namespace dl = devicelink;

void LinkLauf::oeffneGeraeteLink(char buchstabe, const std::string& zeile) {
    const std::string zeichen5 = ab(zeile, 5, 1);
    const int nummer = (zeichen5.empty() ? 0 : static_cast<unsigned char>(zeichen5[0])) - '0';
    const int kdNr = static_cast<int>(kundenNr_ & 0xFFFF);
    switch (buchstabe) {
    case 'I':
        setIFace("UDP IPX- " + zeichen5);
        // Network number 0: the local network.
        link_ = std::make_unique<dl::TIpxLink>(this, nummer, kdNr, 0, settings_, transporte_.ipx);
        break;
    case 'M':
        setIFace("Moddem  COM" + zeichen5);
        link_ = std::make_unique<dl::TModemLink>(nummer, this, kdNr, ab(zeile, 7, 200), kModemProfil, settings_,
                                                 transporte_.serial);
        break;
    case 'N':
    case 'T':
        setIFace("NullMod  COM" + zeichen5);
        link_ = std::make_unique<dl::TNullModemLink>(buchstabe == 'T' ? nummer + dl::kNullModemLetterT : nummer, this,
                                                     kdNr, settings_, transporte_.serial);
        break;
    default: {
        const std::string nummerZuWaehlen = ab(zeile, 5, 40);
        setIFace("ISDN: " + nummerZuWaehlen);
        link_ = std::make_unique<dl::TIsdnLink>(this, kIsdnEigeneNummer, kdNr, nummerZuWaehlen, settings_,
                                                transporte_.isdn);
        break;
    }
    }
}

}  // namespace kavro::kavrolink
