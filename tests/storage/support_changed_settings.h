/* A settings object with every member changed from its default, for round-trip tests. */
#ifndef MOVRA_TESTS_STORAGE_SUPPORT_CHANGED_SETTINGS_H
#define MOVRA_TESTS_STORAGE_SUPPORT_CHANGED_SETTINGS_H

class AppSettings;

/* Sets every member, lists and counters included, to something other than its default. */
void changeEveryMember(AppSettings &s);

#endif
