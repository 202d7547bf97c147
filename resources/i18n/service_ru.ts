<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>movra::SrvClient</name>
    <message>
        <source>%1: retry in 2 s (%2)</source>
        <translation>%1: повтор через 2 с (%2)</translation>
    </message>
    <message>
        <source>%1: application blocked</source>
        <translation>%1: приложение заблокировано</translation>
    </message>
    <message>
        <source>%1: error %2</source>
        <translation>%1: ошибка %2</translation>
    </message>
    <message>
        <source>%1: stale 401 (token already refreshed)</source>
        <translation>%1: устаревший 401 (токен уже обновлён)</translation>
    </message>
    <message>
        <source>Server: outbox result sent</source>
        <translation>Сервер: результат задания отправлен</translation>
    </message>
</context>
</TS>
