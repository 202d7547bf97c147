<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CommandDialog</name>
    <message>
        <source>Callsign or pattern: * all, # letter/digit, $ digit</source>
        <translation>Callsign or pattern: * all, # letter/digit, $ digit</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>To</source>
        <translation>To</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>time</source>
        <translation>time</translation>
    </message>
    <message>
        <source>gps</source>
        <translation>gps</translation>
    </message>
    <message>
        <source>auto, s:</source>
        <translation>auto, s:</translation>
    </message>
    <message>
        <source>stop:</source>
        <translation>stop:</translation>
    </message>
    <message>
        <source>Argument (optional)</source>
        <translation>Argument (optional)</translation>
    </message>
    <message>
        <source>Query</source>
        <translation>Query</translation>
    </message>
    <message>
        <source>List</source>
        <translation>List</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Change mode</source>
        <translation>Change mode</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>Wait</source>
        <translation>Wait</translation>
    </message>
    <message>
        <source>End</source>
        <translation>End</translation>
    </message>
    <message>
        <source>External</source>
        <translation>External</translation>
    </message>
</context>
<context>
    <name>CommandsTab</name>
    <message>
        <source>Search by name / text...</source>
        <translation>Search by name / text...</translation>
    </message>
    <message>
        <source>Add command</source>
        <translation>Add command</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>To</source>
        <translation>To</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Enter your callsign in the profile</source>
        <translation>Enter your callsign in the profile</translation>
    </message>
    <message>
        <source>Invalid recipient</source>
        <translation>Invalid recipient</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Edit command</source>
        <translation>Edit command</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>CQ</source>
        <translation>CQ</translation>
    </message>
    <message>
        <source>QTH query</source>
        <translation>QTH query</translation>
    </message>
    <message>
        <source>Bye</source>
        <translation>Bye</translation>
    </message>
</context>
<context>
    <name>DetailDialog</name>
    <message>
        <source>Message details</source>
        <translation>Message details</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>From:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>To:</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>Content:</source>
        <translation>Content:</translation>
    </message>
    <message>
        <source>command error (invalid marker)</source>
        <translation>command error (invalid marker)</translation>
    </message>
    <message>
        <source>Band/bits:</source>
        <translation>Band/bits:</translation>
    </message>
    <message>
        <source>Speed:</source>
        <translation>Speed:</translation>
    </message>
    <message>
        <source>SNR (dB):</source>
        <translation>SNR (dB):</translation>
    </message>
</context>
<context>
    <name>QsoDialog</name>
    <message>
        <source>QSO log</source>
        <translation>QSO log</translation>
    </message>
    <message>
        <source>Select a QSO record.</source>
        <translation>Select a QSO record.</translation>
    </message>
    <message>
        <source>Operator fields</source>
        <translation>Operator fields</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Export ADIF...</source>
        <translation>Export ADIF...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>The QSO log could not be saved to %1.</source>
        <translation>The QSO log could not be saved to %1.</translation>
    </message>
    <message>
        <source>Export QSO log</source>
        <translation>Export QSO log</translation>
    </message>
    <message>
        <source>QSO log exported to %1</source>
        <translation>QSO log exported to %1</translation>
    </message>
    <message>
        <source>The QSO log could not be exported to %1: %2</source>
        <translation>The QSO log could not be exported to %1: %2</translation>
    </message>
</context>
</TS>
