// A settings object with every member changed from its default, for round-trip tests.
#pragma once

class AppSettings;

// Sets every member, lists and counters included, to something other than its default.
void changeEveryMember(AppSettings &s);
