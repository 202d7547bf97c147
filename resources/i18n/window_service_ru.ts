<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MainWindow</name>
    <message>
        <source>Log out</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>Changing the station is possible only by logging out and logging in again.</source>
        <translation>Сменить станцию можно, только выйдя и войдя снова.</translation>
    </message>
    <message>
        <source>Unsent contacts of this period: %1 (after %2). After logging out they will not be sent to the server.</source>
        <translation>Неотправленных связей за этот период: %1 (после %2). После выхода они не будут отправлены на сервер.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Server: connected</source>
        <translation>Сервер: подключено</translation>
    </message>
    <message>
        <source>Server: offline</source>
        <translation>Сервер: нет связи</translation>
    </message>
    <message>
        <source>Server: error (%1)</source>
        <translation>Сервер: ошибка (%1)</translation>
    </message>
    <message>
        <source>Server: another station — %1 unsent contacts will not be published.</source>
        <translation>Сервер: другая станция — %1 неотправленных связей не будут опубликованы.</translation>
    </message>
</context>
</TS>
