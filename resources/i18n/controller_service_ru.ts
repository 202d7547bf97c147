<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>movra::AppController</name>
    <message>
        <source>Server: message %1</source>
        <translation>Сервер: сообщение %1</translation>
    </message>
    <message>
        <source>Server: presence not delivered</source>
        <translation>Сервер: присутствие не доставлено</translation>
    </message>
    <message>
        <source>Server: auth error (%1)</source>
        <translation>Сервер: ошибка авторизации (%1)</translation>
    </message>
    <message>
        <source>Server: session expired (%1)</source>
        <translation>Сервер: сессия истекла (%1)</translation>
    </message>
    <message>
        <source>Server: station is unavailable — log out and log in again</source>
        <translation>Сервер: станция недоступна — выйдите и войдите снова</translation>
    </message>
    <message>
        <source>Server: session restored — publication window preserved</source>
        <translation>Сервер: сессия восстановлена — окно публикации сохранено</translation>
    </message>
    <message>
        <source>Server: application binding points to another station — log out to change</source>
        <translation>Сервер: привязка приложения указывает на другую станцию — выйдите, чтобы сменить</translation>
    </message>
    <message>
        <source>Server: re-login is for another station — publication window reset</source>
        <translation>Сервер: повторный вход для другой станции — окно публикации сброшено</translation>
    </message>
    <message>
        <source>Server: station bind failed</source>
        <translation>Сервер: не удалось привязать станцию</translation>
    </message>
    <message>
        <source>Station was not bound: %1</source>
        <translation>Станция не привязана: %1</translation>
    </message>
    <message>
        <source>Server: station create failed (%1)</source>
        <translation>Сервер: не удалось создать станцию (%1)</translation>
    </message>
    <message>
        <source>Station was not created: %1</source>
        <translation>Станция не создана: %1</translation>
    </message>
    <message>
        <source>Server: publish skipped by settings</source>
        <translation>Сервер: публикация пропущена по настройкам</translation>
    </message>
    <message>
        <source>Server: publish skipped — station not confirmed</source>
        <translation>Сервер: публикация пропущена — станция не подтверждена</translation>
    </message>
    <message>
        <source>Server: publish skipped — before publication window</source>
        <translation>Сервер: публикация пропущена — до окна публикации</translation>
    </message>
    <message>
        <source>Server: QTHLOC is empty — message not published</source>
        <translation>Сервер: QTHLOC не задан — сообщение не опубликовано</translation>
    </message>
    <message>
        <source>Server: message published</source>
        <translation>Сервер: сообщение опубликовано</translation>
    </message>
    <message>
        <source>Server: source time mismatch (%1)</source>
        <translation>Сервер: несовпадение времени источника (%1)</translation>
    </message>
    <message>
        <source>Server: publish failed (%1): %2</source>
        <translation>Сервер: публикация не удалась (%1): %2</translation>
    </message>
    <message>
        <source>Server: QTHLOC is empty — presence not sent</source>
        <translation>Сервер: QTHLOC не задан — присутствие не отправлено</translation>
    </message>
</context>
</TS>
