#pragma once

namespace vv::hub {
class TVavavaRoriDM;
}

namespace vv::reminders {

// Puts the reminders into the hub: the three reminder window classes (which enables the
// commands actBornAtSomeDays, actFutrueLeaveOffice and actTryOutRemind) and the hub's
// start-up hooks, which run a reminder's query for the day and show its window when it finds
// persons. The hub keeps the reminder queries; the class registrations end with the hub.
// Call once per hub, before RegAll.
void installReminders(hub::TVavavaRoriDM& hub);

}  // namespace vv::reminders
