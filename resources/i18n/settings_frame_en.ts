<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>CorrespondentsPage</name>
    <message>
        <source>Add everyone who sent a message</source>
        <translation>Add everyone who sent a message</translation>
    </message>
    <message>
        <source>Only when connection established</source>
        <translation>Only when connection established</translation>
    </message>
    <message>
        <source>Only manually</source>
        <translation>Only manually</translation>
    </message>
    <message>
        <source>Callsign</source>
        <translation>Callsign</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>Add policy:</source>
        <translation>Add policy:</translation>
    </message>
    <message>
        <source>active</source>
        <translation>active</translation>
    </message>
    <message>
        <source>completed</source>
        <translation>completed</translation>
    </message>
    <message>
        <source>incomplete</source>
        <translation>incomplete</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>FieldsPage</name>
    <message>
        <source>Field</source>
        <translation>Field</translation>
    </message>
    <message>
        <source>Sender</source>
        <translation>Sender</translation>
    </message>
    <message>
        <source>Corr.</source>
        <translation>Corr.</translation>
    </message>
    <message>
        <source>«?»</source>
        <translation>«?»</translation>
    </message>
    <message>
        <source>Answer</source>
        <translation>Answer</translation>
    </message>
    <message>
        <source>R</source>
        <translation>R</translation>
    </message>
    <message>
        <source>Flags: to sender card / to correspondent card / to auto-query ? / to auto-answer ? / to report R</source>
        <translation>Flags: to sender card / to correspondent card / to auto-query ? / to auto-answer ? / to report R</translation>
    </message>
</context>
<context>
    <name>GeneralPage</name>
    <message>
        <source>Callsign:</source>
        <translation>Callsign:</translation>
    </message>
    <message>
        <source>Interface language:</source>
        <translation>Interface language:</translation>
    </message>
    <message>
        <source>Command view:</source>
        <translation>Command view:</translation>
    </message>
    <message>
        <source>Time zone:</source>
        <translation>Time zone:</translation>
    </message>
    <message>
        <source>Purpose:</source>
        <translation>Purpose:</translation>
    </message>
    <message>
        <source>Application type:</source>
        <translation>Application type:</translation>
    </message>
    <message>
        <source>Theme:</source>
        <translation>Theme:</translation>
    </message>
    <message>
        <source>Window mode:</source>
        <translation>Window mode:</translation>
    </message>
    <message>
        <source>Tune step, Hz:</source>
        <translation>Tune step, Hz:</translation>
    </message>
    <message>
        <source>Default addressing:</source>
        <translation>Default addressing:</translation>
    </message>
    <message>
        <source>Auto (OS language)</source>
        <translation>Auto (OS language)</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Russian</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Human</source>
        <translation>Human</translation>
    </message>
    <message>
        <source>Technical</source>
        <translation>Technical</translation>
    </message>
    <message>
        <source>Auto (system)</source>
        <translation>Auto (system)</translation>
    </message>
    <message>
        <source>MAIN (normal operation)</source>
        <translation>MAIN (normal operation)</translation>
    </message>
    <message>
        <source>DEBUG</source>
        <translation>DEBUG</translation>
    </message>
    <message>
        <source>LISTEN_SEND (receive + transmit)</source>
        <translation>LISTEN_SEND (receive + transmit)</translation>
    </message>
    <message>
        <source>LISTEN_ONLY (receive only)</source>
        <translation>LISTEN_ONLY (receive only)</translation>
    </message>
    <message>
        <source>Standard (native)</source>
        <translation>Standard (native)</translation>
    </message>
    <message>
        <source>Maximized (framed)</source>
        <translation>Maximized (framed)</translation>
    </message>
    <message>
        <source>Borderless fullscreen</source>
        <translation>Borderless fullscreen</translation>
    </message>
    <message>
        <source>Callsign: 3–32 characters, A-Z, digits and &apos;/&apos;</source>
        <translation>Callsign: 3–32 characters, A-Z, digits and &apos;/&apos;</translation>
    </message>
</context>
<context>
    <name>RadioPage</name>
    <message>
        <source>PHY profile</source>
        <translation>PHY profile</translation>
    </message>
    <message>
        <source>Speed:</source>
        <translation>Speed:</translation>
    </message>
    <message>
        <source>Band/bits:</source>
        <translation>Band/bits:</translation>
    </message>
    <message>
        <source>FEC:</source>
        <translation>FEC:</translation>
    </message>
    <message>
        <source>Bands</source>
        <translation>Bands</translation>
    </message>
</context>
<context>
    <name>SessionPage</name>
    <message>
        <source>Auto-answer on direct request</source>
        <translation>Auto-answer on direct request</translation>
    </message>
    <message>
        <source>Auto-answer on general call</source>
        <translation>Auto-answer on general call</translation>
    </message>
    <message>
        <source>Full QSO on AUTO QSO</source>
        <translation>Full QSO on AUTO QSO</translation>
    </message>
    <message>
        <source>Write a message on AUTO QSO</source>
        <translation>Write a message on AUTO QSO</translation>
    </message>
    <message>
        <source>Message text</source>
        <translation>Message text</translation>
    </message>
    <message>
        <source>Direct request reply timeout, s:</source>
        <translation>Direct request reply timeout, s:</translation>
    </message>
    <message>
        <source>General call reply timeout, s:</source>
        <translation>General call reply timeout, s:</translation>
    </message>
    <message>
        <source>AUTO QSO message:</source>
        <translation>AUTO QSO message:</translation>
    </message>
    <message>
        <source>Session timeout, s:</source>
        <translation>Session timeout, s:</translation>
    </message>
    <message>
        <source>Poll all: W, s:</source>
        <translation>Poll all: W, s:</translation>
    </message>
    <message>
        <source>Poll all: N:</source>
        <translation>Poll all: N:</translation>
    </message>
    <message>
        <source>Journal limit, lines:</source>
        <translation>Journal limit, lines:</translation>
    </message>
    <message>
        <source>Receive sound (WAV):</source>
        <translation>Receive sound (WAV):</translation>
    </message>
    <message>
        <source>Built-in (default)</source>
        <translation>Built-in (default)</translation>
    </message>
    <message>
        <source>Custom file…</source>
        <translation>Custom file…</translation>
    </message>
    <message>
        <source>Receive sound (WAV)</source>
        <translation>Receive sound (WAV)</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>QTHLOC required</source>
        <translation>QTHLOC required</translation>
    </message>
    <message>
        <source>QTHLOC is required while signed in to the server. Fill QTHLOC in the profile.</source>
        <translation>QTHLOC is required while signed in to the server. Fill QTHLOC in the profile.</translation>
    </message>
    <message>
        <source>Settings NOT saved: the settings file could not be written. Your changes are kept here; press Save to try again.</source>
        <translation>Settings NOT saved: the settings file could not be written. Your changes are kept here; press Save to try again.</translation>
    </message>
    <message>
        <source>Purpose</source>
        <translation>Purpose</translation>
    </message>
    <message>
        <source>Interface language</source>
        <translation>Interface language</translation>
    </message>
    <message>
        <source>Settings saved</source>
        <translation>Settings saved</translation>
    </message>
    <message>
        <source>Settings saved — restart required: %1</source>
        <translation>Settings saved — restart required: %1</translation>
    </message>
    <message>
        <source>Changes reverted</source>
        <translation>Changes reverted</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Radio</source>
        <translation>Radio</translation>
    </message>
    <message>
        <source>Session</source>
        <translation>Session</translation>
    </message>
    <message>
        <source>Fields</source>
        <translation>Fields</translation>
    </message>
    <message>
        <source>Correspondents</source>
        <translation>Correspondents</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>CAT</source>
        <translation>CAT</translation>
    </message>
    <message>
        <source>TCI</source>
        <translation>TCI</translation>
    </message>
    <message>
        <source>Automation</source>
        <translation>Automation</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
</context>
<context>
    <name>TypedNumberCheck</name>
    <message>
        <source>%1: enter a number from %2 to %3</source>
        <translation>%1: enter a number from %2 to %3</translation>
    </message>
</context>
</TS>
