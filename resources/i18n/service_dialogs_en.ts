<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>movra::StationPickDialog</name>
    <message>
        <source>Station</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>Station:</source>
        <translation>Station:</translation>
    </message>
    <message>
        <source>Create new station…</source>
        <translation>Create new station…</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Callsign:</source>
        <translation>Callsign:</translation>
    </message>
    <message>
        <source>QTHLOC:</source>
        <translation>QTHLOC:</translation>
    </message>
    <message>
        <source>Name, callsign and QTHLOC are required.</source>
        <translation>Name, callsign and QTHLOC are required.</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Log out</translation>
    </message>
</context>
<context>
    <name>movra::SrvReauthDialog</name>
    <message>
        <source>Session expired</source>
        <translation>Session expired</translation>
    </message>
    <message>
        <source>The server session has expired. Log in again: if the same station is still available, the publication window is preserved.</source>
        <translation>The server session has expired. Log in again: if the same station is still available, the publication window is preserved.</translation>
    </message>
    <message>
        <source>Nickname</source>
        <translation>Nickname</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Log out</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>Enter nickname and password.</source>
        <translation>Enter nickname and password.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Session expired — log in again.</source>
        <translation>Session expired — log in again.</translation>
    </message>
    <message>
        <source>Session expired — log in again. Unsent contacts: %1</source>
        <translation>Session expired — log in again. Unsent contacts: %1</translation>
    </message>
    <message>
        <source>Only contacts after %1 will be published. Unsent contacts: %2</source>
        <translation>Only contacts after %1 will be published. Unsent contacts: %2</translation>
    </message>
    <message>
        <source>Station is unavailable — log out and log in again. Unsent contacts: %1</source>
        <translation>Station is unavailable — log out and log in again. Unsent contacts: %1</translation>
    </message>
    <message>
        <source>Select a station — publishing will start after confirmation.</source>
        <translation>Select a station — publishing will start after confirmation.</translation>
    </message>
    <message>
        <source>Update: invalid download URL</source>
        <translation>Update: invalid download URL</translation>
    </message>
    <message>
        <source>Update: only https download links are opened (%1)</source>
        <translation>Update: only https download links are opened (%1)</translation>
    </message>
    <message>
        <source>Invalid nickname or password.</source>
        <translation>Invalid nickname or password.</translation>
    </message>
    <message>
        <source>Too many attempts. Try again later.</source>
        <translation>Too many attempts. Try again later.</translation>
    </message>
    <message>
        <source>Session expired. Log in again.</source>
        <translation>Session expired. Log in again.</translation>
    </message>
    <message>
        <source>Login failed (%1).</source>
        <translation>Login failed (%1).</translation>
    </message>
</context>
<context>
    <name>UpdateOfferDialog</name>
    <message>
        <source>Update available</source>
        <translation>Update available</translation>
    </message>
    <message>
        <source>A new version of the application is available: %1 (current: %2).</source>
        <translation>A new version of the application is available: %1 (current: %2).</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
</context>
<context>
    <name>BlockedDialog</name>
    <message>
        <source>Application blocked</source>
        <translation>Application blocked</translation>
    </message>
    <message>
        <source>The application cannot be started. Please contact technical support.</source>
        <translation>The application cannot be started. Please contact technical support.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
