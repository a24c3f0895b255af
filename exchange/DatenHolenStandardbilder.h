#pragma once
// The standard picture of each player when a plan is opened: an item the
// device holds gets its catalogue item, and a player whose standard picture
// is missing or unfit gets "Standard.jpg" queued in the transfer window.
namespace kavro::exchange {

// The number of players whose standard picture was queued.
int StandardbilderAusArrayInDatenXML();

}  // namespace kavro::exchange
