<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../../app/window/main_window.cpp" line="32"/>
        <source>MOVRA App</source>
        <translation>MOVRA App</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window.cpp" line="81"/>
        <source>Chat</source>
        <translation>Chat</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window.cpp" line="83"/>
        <source>Commands</source>
        <translation>Commands</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window.cpp" line="88"/>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window.cpp" line="90"/>
        <source>Messages</source>
        <translation>Messages</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window.cpp" line="92"/>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window.cpp" line="129"/>
        <source>Collapse (F11)</source>
        <translation>Collapse (F11)</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window_behaviour.cpp" line="185"/>
        <source>Session history</source>
        <translation>Session history</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window_rig_controls.cpp" line="218"/>
        <source>Frequency, Hz: outside the amateur bands, not sent</source>
        <translation>Frequency, Hz: outside the amateur bands, not sent</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window_rig_controls.cpp" line="219"/>
        <location filename="../../app/window/main_window_status_bar.cpp" line="166"/>
        <source>Frequency, Hz</source>
        <translation>Frequency, Hz</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window_status_bar.cpp" line="90"/>
        <source>RX</source>
        <translation>RX</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window_status_bar.cpp" line="92"/>
        <source>TX</source>
        <translation>TX</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window_status_bar.cpp" line="103"/>
        <source>Progress of the current transmission/reception</source>
        <translation>Progress of the current transmission/reception</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window_status_bar.cpp" line="112"/>
        <source>AUTO</source>
        <translation>AUTO</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window_status_bar.cpp" line="142"/>
        <source>Srv</source>
        <translation>Srv</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window_status_bar.cpp" line="144"/>
        <source>Connection to the server</source>
        <translation>Connection to the server</translation>
    </message>
    <message>
        <source>No audio</source>
        <translation>No audio</translation>
    </message>
    <message>
        <source>No RX audio</source>
        <translation>No RX audio</translation>
    </message>
    <message>
        <source>No TX audio</source>
        <translation>No TX audio</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window_status_bar.cpp" line="199"/>
        <source> W</source>
        <translation> W</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window_status_bar.cpp" line="212"/>
        <source>PTT: %1</source>
        <translation>PTT: %1</translation>
    </message>
    <message>
        <location filename="../../app/window/window_texts.cpp" line="12"/>
        <source>Session: establishing</source>
        <translation>Session: establishing</translation>
    </message>
    <message>
        <location filename="../../app/window/window_texts.cpp" line="14"/>
        <source>Session: established with %1</source>
        <translation>Session: established with %1</translation>
    </message>
    <message>
        <location filename="../../app/window/window_texts.cpp" line="17"/>
        <source>Session: completed</source>
        <translation>Session: completed</translation>
    </message>
    <message>
        <location filename="../../app/window/window_texts.cpp" line="19"/>
        <source>Session: incomplete</source>
        <translation>Session: incomplete</translation>
    </message>
    <message>
        <location filename="../../app/window/window_texts.cpp" line="21"/>
        <source>Session: no link</source>
        <translation>Session: no link</translation>
    </message>
    <message>
        <location filename="../../app/window/window_texts.cpp" line="34"/>
        <source>Close application</source>
        <translation>Close application</translation>
    </message>
    <message>
        <location filename="../../app/window/window_texts.cpp" line="35"/>
        <source>Unsent contacts: %1.</source>
        <translation>Unsent contacts: %1.</translation>
    </message>
    <message>
        <location filename="../../app/window/window_texts.cpp" line="38"/>
        <source>They are saved. After the next launch log in again; the retry will be made with the form filters applied.</source>
        <translation>They are saved. After the next launch log in again; the retry will be made with the form filters applied.</translation>
    </message>
    <message>
        <location filename="../../app/window/window_texts.cpp" line="41"/>
        <source>They are saved; on the next launch a retry will be made (with the form filters applied).</source>
        <translation>They are saved; on the next launch a retry will be made (with the form filters applied).</translation>
    </message>
</context>
</TS>
