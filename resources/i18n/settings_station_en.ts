<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>AudioPage</name>
    <message>
        <source>PTT mode:</source>
        <translation>PTT mode:</translation>
    </message>
    <message>
        <source>VOX pre/tail tone amplitude (max 0.95). Independent of TX level.</source>
        <translation>VOX pre/tail tone amplitude (max 0.95). Independent of TX level.</translation>
    </message>
    <message>
        <source>VOX pre-tone, Hz:</source>
        <translation>VOX pre-tone, Hz:</translation>
    </message>
    <message>
        <source>VOX amplitude:</source>
        <translation>VOX amplitude:</translation>
    </message>
    <message>
        <source>VOX duration, ms:</source>
        <translation>VOX duration, ms:</translation>
    </message>
    <message>
        <source>VOX pause before data, ms:</source>
        <translation>VOX pause before data, ms:</translation>
    </message>
    <message>
        <source>VOX tail pause, ms:</source>
        <translation>VOX tail pause, ms:</translation>
    </message>
    <message>
        <source>VOX tail tone, ms:</source>
        <translation>VOX tail tone, ms:</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>System default</translation>
    </message>
    <message>
        <source>System audio (loopback)</source>
        <translation>System audio (loopback)</translation>
    </message>
    <message>
        <source>Input device:</source>
        <translation>Input device:</translation>
    </message>
    <message>
        <source> dB</source>
        <translation> dB</translation>
    </message>
    <message>
        <source>Input gain, dB:</source>
        <translation>Input gain, dB:</translation>
    </message>
    <message>
        <source> %</source>
        <translation> %</translation>
    </message>
    <message>
        <source>Output signal amplitude (100% = peak 0.95); default 95% is about 0.9 of full scale.</source>
        <translation>Output signal amplitude (100% = peak 0.95); default 95% is about 0.9 of full scale.</translation>
    </message>
    <message>
        <source>TX level, %:</source>
        <translation>TX level, %:</translation>
    </message>
    <message>
        <source>Squelch threshold offset: + less sensitive, - more sensitive</source>
        <translation>Squelch threshold offset: + less sensitive, - more sensitive</translation>
    </message>
    <message>
        <source>RX sensitivity, dB:</source>
        <translation>RX sensitivity, dB:</translation>
    </message>
    <message>
        <source>Calibrate silence</source>
        <translation>Calibrate silence</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Silence calibration:</source>
        <translation>Silence calibration:</translation>
    </message>
    <message>
        <source>Output device:</source>
        <translation>Output device:</translation>
    </message>
    <message>
        <source>Audio over TCI (else sound card)</source>
        <translation>Audio over TCI (else sound card)</translation>
    </message>
    <message>
        <source>Available only in TCI PTT mode</source>
        <translation>Available only in TCI PTT mode</translation>
    </message>
    <message>
        <source>&lt;b&gt;Test&lt;/b&gt;</source>
        <translation>&lt;b&gt;Test&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Lower tone</source>
        <translation>Lower tone</translation>
    </message>
    <message>
        <source>Upper tone</source>
        <translation>Upper tone</translation>
    </message>
    <message>
        <source>All tones in turn</source>
        <translation>All tones in turn</translation>
    </message>
    <message>
        <source>Tone:</source>
        <translation>Tone:</translation>
    </message>
    <message>
        <source>Use VOX</source>
        <translation>Use VOX</translation>
    </message>
    <message>
        <source>Use special transceiver power</source>
        <translation>Use special transceiver power</translation>
    </message>
    <message>
        <source> W</source>
        <translation> W</translation>
    </message>
    <message>
        <source>Test power, W:</source>
        <translation>Test power, W:</translation>
    </message>
    <message>
        <source>Transceiver setup check</source>
        <translation>Transceiver setup check</translation>
    </message>
    <message>
        <source>Transmit a continuous test tone; press again to stop</source>
        <translation>Transmit a continuous test tone; press again to stop</translation>
    </message>
    <message>
        <source>no data (no RX)</source>
        <translation>no data (no RX)</translation>
    </message>
    <message>
        <source>fixed at %1 dB</source>
        <translation>fixed at %1 dB</translation>
    </message>
    <message>
        <source>auto (%1 dB)</source>
        <translation>auto (%1 dB)</translation>
    </message>
    <message>
        <source>%1 (not connected)</source>
        <translation>%1 (not connected)</translation>
    </message>
</context>
<context>
    <name>AutomationPage</name>
    <message>
        <source>Save incoming messages to inbox</source>
        <translation>Save incoming messages to inbox</translation>
    </message>
    <message>
        <source>Send new messages from outbox</source>
        <translation>Send new messages from outbox</translation>
    </message>
    <message>
        <source>inbox: %1</source>
        <translation>inbox: %1</translation>
    </message>
    <message>
        <source>outbox: %1</source>
        <translation>outbox: %1</translation>
    </message>
    <message>
        <source>Incoming messages are written as YYYYMMDD_HHmmss.json (full message object). Outbox files are JSON { &quot;to&quot;, &quot;text&quot; } and are sent when the channel is free; the file is deleted after the transmission completes.</source>
        <translation>Incoming messages are written as YYYYMMDD_HHmmss.json (full message object). Outbox files are JSON { &quot;to&quot;, &quot;text&quot; } and are sent when the channel is free; the file is deleted after the transmission completes.</translation>
    </message>
</context>
<context>
    <name>CatPage</name>
    <message>
        <source>COM port:</source>
        <translation>COM port:</translation>
    </message>
    <message>
        <source>Baud:</source>
        <translation>Baud:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>None</translation>
    </message>
    <message>
        <source>CAT protocol:</source>
        <translation>CAT protocol:</translation>
    </message>
    <message>
        <source>New (FT-450 and newer)</source>
        <translation>New (FT-450 and newer)</translation>
    </message>
    <message>
        <source>Old (FT-817/857/897)</source>
        <translation>Old (FT-817/857/897)</translation>
    </message>
    <message>
        <source>Yaesu family:</source>
        <translation>Yaesu family:</translation>
    </message>
    <message>
        <source>Universal (IC-7100/7300...)</source>
        <translation>Universal (IC-7100/7300...)</translation>
    </message>
    <message>
        <source>Icom profile:</source>
        <translation>Icom profile:</translation>
    </message>
    <message>
        <source>Icom addr (hex):</source>
        <translation>Icom addr (hex):</translation>
    </message>
    <message>
        <source>RTS/DTR line</source>
        <translation>RTS/DTR line</translation>
    </message>
    <message>
        <source>CAT command</source>
        <translation>CAT command</translation>
    </message>
    <message>
        <source>Separate COM port</source>
        <translation>Separate COM port</translation>
    </message>
    <message>
        <source>PTT:</source>
        <translation>PTT:</translation>
    </message>
    <message>
        <source>PTT line:</source>
        <translation>PTT line:</translation>
    </message>
    <message>
        <source>PTT port:</source>
        <translation>PTT port:</translation>
    </message>
    <message>
        <source>PTT port baud:</source>
        <translation>PTT port baud:</translation>
    </message>
    <message>
        <source>Frequency/mode:</source>
        <translation>Frequency/mode:</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Microphone</translation>
    </message>
    <message>
        <source>USB (DATA)</source>
        <translation>USB (DATA)</translation>
    </message>
    <message>
        <source>TX audio:</source>
        <translation>TX audio:</translation>
    </message>
    <message>
        <source>Manage power</source>
        <translation>Manage power</translation>
    </message>
    <message>
        <source> W</source>
        <translation> W</translation>
    </message>
    <message>
        <source>Power limit, W:</source>
        <translation>Power limit, W:</translation>
    </message>
    <message>
        <source>rigctld host:</source>
        <translation>rigctld host:</translation>
    </message>
    <message>
        <source>rigctld port:</source>
        <translation>rigctld port:</translation>
    </message>
    <message>
        <source>Audio uses the sound card (USB Audio of the same transceiver). CAT protocol sends raw commands over the serial port; rigctld needs a running rigctld (Hamlib). IC-78: no power/DATA/CAT PTT. IC-718: no DATA/CAT PTT. Use RTS/DTR or a separate PTT port.</source>
        <translation>Audio uses the sound card (USB Audio of the same transceiver). CAT protocol sends raw commands over the serial port; rigctld needs a running rigctld (Hamlib). IC-78: no power/DATA/CAT PTT. IC-718: no DATA/CAT PTT. Use RTS/DTR or a separate PTT port.</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(none)</translation>
    </message>
</context>
<context>
    <name>ServerPage</name>
    <message>
        <source>Login</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>Registration</source>
        <translation>Registration</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Nickname</source>
        <translation>Nickname</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Confirm password</source>
        <translation>Confirm password</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Log out</translation>
    </message>
    <message>
        <source>Stations on the air…</source>
        <translation>Stations on the air…</translation>
    </message>
    <message>
        <source>Logged in since:</source>
        <translation>Logged in since:</translation>
    </message>
    <message>
        <source>Station bound since:</source>
        <translation>Station bound since:</translation>
    </message>
    <message>
        <source>Publish incoming</source>
        <translation>Publish incoming</translation>
    </message>
    <message>
        <source>Publish outgoing</source>
        <translation>Publish outgoing</translation>
    </message>
    <message>
        <source>Min SNR, dB</source>
        <translation>Min SNR, dB</translation>
    </message>
    <message>
        <source>types, comma-separated; empty — all</source>
        <translation>types, comma-separated; empty — all</translation>
    </message>
    <message>
        <source>Types</source>
        <translation>Types</translation>
    </message>
    <message>
        <source>any addressing</source>
        <translation>any addressing</translation>
    </message>
    <message>
        <source>to me</source>
        <translation>to me</translation>
    </message>
    <message>
        <source>to group</source>
        <translation>to group</translation>
    </message>
    <message>
        <source>broadcast</source>
        <translation>broadcast</translation>
    </message>
    <message>
        <source>Addressing</source>
        <translation>Addressing</translation>
    </message>
    <message>
        <source>allow senders, comma-separated; empty — all</source>
        <translation>allow senders, comma-separated; empty — all</translation>
    </message>
    <message>
        <source>Allow senders</source>
        <translation>Allow senders</translation>
    </message>
    <message>
        <source>deny senders, comma-separated; empty — none</source>
        <translation>deny senders, comma-separated; empty — none</translation>
    </message>
    <message>
        <source>Deny senders</source>
        <translation>Deny senders</translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>Passwords do not match</translation>
    </message>
    <message>
        <source>The passwords entered do not match.</source>
        <translation>The passwords entered do not match.</translation>
    </message>
    <message>
        <source>QTHLOC required</source>
        <translation>QTHLOC required</translation>
    </message>
    <message>
        <source>Without QTHLOC publishing is unavailable. Fill QTHLOC in the profile.</source>
        <translation>Without QTHLOC publishing is unavailable. Fill QTHLOC in the profile.</translation>
    </message>
</context>
<context>
    <name>TciPage</name>
    <message>
        <source>TCI host:</source>
        <translation>TCI host:</translation>
    </message>
    <message>
        <source>TCI port:</source>
        <translation>TCI port:</translation>
    </message>
    <message>
        <source>Manage power (DRIVE)</source>
        <translation>Manage power (DRIVE)</translation>
    </message>
    <message>
        <source>Use TLS (wss://)</source>
        <translation>Use TLS (wss://)</translation>
    </message>
    <message>
        <source> W</source>
        <translation> W</translation>
    </message>
    <message>
        <source>Power limit, W:</source>
        <translation>Power limit, W:</translation>
    </message>
    <message>
        <source>off</source>
        <translation>off</translation>
    </message>
    <message>
        <source>on</source>
        <translation>on</translation>
    </message>
    <message>
        <source>do not send</source>
        <translation>do not send</translation>
    </message>
</context>
</TS>
