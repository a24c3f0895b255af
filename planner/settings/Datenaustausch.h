#pragma once
// The data-exchange switches of the open device: whether teletext and plan
// data are exchanged with the device.
namespace kavro::planner::settings {

void VideotextDatenaustauschSetzen(bool an);
// Also marks the plan as to be sent; switched on, every client data set
// counts as changed, so the next send carries all tables.
void SendeplanDatenaustauschSetzen(bool an);

}  // namespace kavro::planner::settings
