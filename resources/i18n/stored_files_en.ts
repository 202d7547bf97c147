<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>MainWindow</name>
    <message>
        <source>Stored data set aside</source>
        <translation>Stored data set aside</translation>
    </message>
    <message>
        <source>The file %1 could not be read and was set aside as %2. The program started without its contents.</source>
        <translation>The file %1 could not be read and was set aside as %2. The program started without its contents.</translation>
    </message>
    <message>
        <source>The file %1 could not be read and could not be set aside. It is left as it is, and nothing is saved to it until it can be moved.</source>
        <translation>The file %1 could not be read and could not be set aside. It is left as it is, and nothing is saved to it until it can be moved.</translation>
    </message>
    <message>
        <source>The messages file %1 held more messages than the journal limit: the %2 older ones were kept in %3.</source>
        <translation>The messages file %1 held more messages than the journal limit: the %2 older ones were kept in %3.</translation>
    </message>
    <message>
        <source>The messages file %1 holds %2 older messages beyond the journal limit that could not be written apart. The file is left as it is, and nothing is saved to it until it can be set aside.</source>
        <translation>The messages file %1 holds %2 older messages beyond the journal limit that could not be written apart. The file is left as it is, and nothing is saved to it until it can be set aside.</translation>
    </message>
    <message>
        <source>The journal limit was lowered, but the %1 older messages beyond it could not be written apart from the messages file %2. They stay in that file, and the next save tries again.</source>
        <translation>The journal limit was lowered, but the %1 older messages beyond it could not be written apart from the messages file %2. They stay in that file, and the next save tries again.</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>The settings file could not be read; the settings in use are kept</source>
        <translation>The settings file could not be read; the settings in use are kept</translation>
    </message>
</context>
<context>
    <name>ProfilePanel</name>
    <message>
        <source>Profile NOT saved</source>
        <translation>Profile NOT saved</translation>
    </message>
    <message>
        <source>Profile NOT saved: the settings file could not be written. Your changes are kept here; press Save profile to try again.</source>
        <translation>Profile NOT saved: the settings file could not be written. Your changes are kept here; press Save profile to try again.</translation>
    </message>
</context>
<context>
    <name>CommandsTab</name>
    <message>
        <source>Commands NOT saved</source>
        <translation>Commands NOT saved</translation>
    </message>
    <message>
        <source>Commands NOT saved: the settings file could not be written. The change is kept until the program closes; the next change tries to save it again.</source>
        <translation>Commands NOT saved: the settings file could not be written. The change is kept until the program closes; the next change tries to save it again.</translation>
    </message>
</context>
</TS>
