#pragma once
// The settings group boxes the main window fills and places by the names of
// their children: copies of the settings dialog's template box, a value
// written into every child of one name, and the flow layout of a row of
// boxes measured by their captions.
#include <string>
#include <vector>

class QGroupBox;
class QWidget;

namespace kavro::planner::weekplan::ui {

// A copy of the template box inside a container (a plain panel, a tab page
// or a group box; any other control gets none) at (left + 5, top + 5),
// named container name + left + "_" + top of that place; -1 keeps the
// template's coordinate. The box comes from the settings dialog's builder
// (EinstellungsDienste::VorlageBauen); nullptr when it is not there.
QGroupBox* GroupBoxKopieren(QWidget* container, int top = -1, int left = -1);

// In every box, every child named `name` takes the value: a check box is
// ticked for 1; the standing-time edit ("FramesEingabe1") shows the frames as
// "hh:mm:ss:ff" at 25 per second; another edit the number; any other
// control (the border-colour panel) the colour 0x00BBGGRR.
// The boxes may be any containers (the transfer window's settings panels).
// A mirrored value is no operator input: the controls' change signals stay
// silent.
void WertInBoxenSetzen(const std::vector<QWidget*>& boxen, const std::string& name, int wert);
// Into the transfer window's settings panels (TransferDienste).
void WertInTransferSetzen(const std::string& name, int wert);

// Sizes the boxes by their children's captions (in the font of `schrift`)
// and flows them inside their parent; the height they need.
int GruppenboxenAnordnen(const std::vector<QGroupBox*>& boxen, const QWidget* schrift);

}  // namespace kavro::planner::weekplan::ui
