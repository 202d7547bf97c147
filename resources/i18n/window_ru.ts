<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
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
        <translation>Чат</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window.cpp" line="83"/>
        <source>Commands</source>
        <translation>Команды</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window.cpp" line="88"/>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window.cpp" line="90"/>
        <source>Messages</source>
        <translation>Сообщения</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window.cpp" line="92"/>
        <source>Status</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window.cpp" line="129"/>
        <source>Collapse (F11)</source>
        <translation>Свернуть (F11)</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window_behaviour.cpp" line="185"/>
        <source>Session history</source>
        <translation>История сеансов</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window_rig_controls.cpp" line="218"/>
        <source>Frequency, Hz: outside the amateur bands, not sent</source>
        <translation>Частота, Гц: вне любительских диапазонов, не отправлена</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window_rig_controls.cpp" line="219"/>
        <location filename="../../app/window/main_window_status_bar.cpp" line="166"/>
        <source>Frequency, Hz</source>
        <translation>Частота, Гц</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window_status_bar.cpp" line="90"/>
        <source>RX</source>
        <translation>ПРМ</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window_status_bar.cpp" line="92"/>
        <source>TX</source>
        <translation>ПРД</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window_status_bar.cpp" line="103"/>
        <source>Progress of the current transmission/reception</source>
        <translation>Ход текущей передачи/приёма</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window_status_bar.cpp" line="112"/>
        <source>AUTO</source>
        <translation>АВТО</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window_status_bar.cpp" line="142"/>
        <source>Srv</source>
        <translation>Срв</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window_status_bar.cpp" line="144"/>
        <source>Connection to the server</source>
        <translation>Связь с сервером</translation>
    </message>
    <message>
        <source>No audio</source>
        <translation>Нет звука</translation>
    </message>
    <message>
        <source>No RX audio</source>
        <translation>Нет звука ПРМ</translation>
    </message>
    <message>
        <source>No TX audio</source>
        <translation>Нет звука ПРД</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window_status_bar.cpp" line="199"/>
        <source> W</source>
        <translation> Вт</translation>
    </message>
    <message>
        <location filename="../../app/window/main_window_status_bar.cpp" line="212"/>
        <source>PTT: %1</source>
        <translation>PTT: %1</translation>
    </message>
    <message>
        <location filename="../../app/window/window_texts.cpp" line="12"/>
        <source>Session: establishing</source>
        <translation>Сеанс: устанавливается</translation>
    </message>
    <message>
        <location filename="../../app/window/window_texts.cpp" line="14"/>
        <source>Session: established with %1</source>
        <translation>Сеанс: установлен с %1</translation>
    </message>
    <message>
        <location filename="../../app/window/window_texts.cpp" line="17"/>
        <source>Session: completed</source>
        <translation>Сеанс: завершён</translation>
    </message>
    <message>
        <location filename="../../app/window/window_texts.cpp" line="19"/>
        <source>Session: incomplete</source>
        <translation>Сеанс: не завершён</translation>
    </message>
    <message>
        <location filename="../../app/window/window_texts.cpp" line="21"/>
        <source>Session: no link</source>
        <translation>Сеанс: нет связи</translation>
    </message>
    <message>
        <location filename="../../app/window/window_texts.cpp" line="34"/>
        <source>Close application</source>
        <translation>Закрытие программы</translation>
    </message>
    <message>
        <location filename="../../app/window/window_texts.cpp" line="35"/>
        <source>Unsent contacts: %1.</source>
        <translation>Неотправленных контактов: %1.</translation>
    </message>
    <message>
        <location filename="../../app/window/window_texts.cpp" line="38"/>
        <source>They are saved. After the next launch log in again; the retry will be made with the form filters applied.</source>
        <translation>Они сохранены. После следующего запуска войдите снова; повторная отправка пройдёт с учётом фильтров формы.</translation>
    </message>
    <message>
        <location filename="../../app/window/window_texts.cpp" line="41"/>
        <source>They are saved; on the next launch a retry will be made (with the form filters applied).</source>
        <translation>Они сохранены; при следующем запуске будет повторная отправка (с учётом фильтров формы).</translation>
    </message>
</context>
</TS>
