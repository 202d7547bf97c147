<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>movra::StationPickDialog</name>
    <message>
        <source>Station</source>
        <translation>Станция</translation>
    </message>
    <message>
        <source>Station:</source>
        <translation>Станция:</translation>
    </message>
    <message>
        <source>Create new station…</source>
        <translation>Создать новую станцию…</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Название:</translation>
    </message>
    <message>
        <source>Callsign:</source>
        <translation>Позывной:</translation>
    </message>
    <message>
        <source>QTHLOC:</source>
        <translation>QTHLOC:</translation>
    </message>
    <message>
        <source>Name, callsign and QTHLOC are required.</source>
        <translation>Название, позывной и QTHLOC обязательны.</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Выйти</translation>
    </message>
</context>
<context>
    <name>movra::SrvReauthDialog</name>
    <message>
        <source>Session expired</source>
        <translation>Сессия истекла</translation>
    </message>
    <message>
        <source>The server session has expired. Log in again: if the same station is still available, the publication window is preserved.</source>
        <translation>Серверная сессия истекла. Войдите снова: если та же станция доступна, окно публикации сохранится.</translation>
    </message>
    <message>
        <source>Nickname</source>
        <translation>Никнейм</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Войти</translation>
    </message>
    <message>
        <source>Enter nickname and password.</source>
        <translation>Введите никнейм и пароль.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Session expired — log in again.</source>
        <translation>Сессия истекла — войдите снова.</translation>
    </message>
    <message>
        <source>Session expired — log in again. Unsent contacts: %1</source>
        <translation>Сессия истекла — войдите снова. Неотправленных связей: %1</translation>
    </message>
    <message>
        <source>Only contacts after %1 will be published. Unsent contacts: %2</source>
        <translation>Будут опубликованы только связи после %1. Неотправленных связей: %2</translation>
    </message>
    <message>
        <source>Station is unavailable — log out and log in again. Unsent contacts: %1</source>
        <translation>Станция недоступна — выйдите и войдите снова. Неотправленных связей: %1</translation>
    </message>
    <message>
        <source>Select a station — publishing will start after confirmation.</source>
        <translation>Выберите станцию — публикация начнётся после подтверждения.</translation>
    </message>
    <message>
        <source>Update: invalid download URL</source>
        <translation>Обновление: неверная ссылка для загрузки</translation>
    </message>
    <message>
        <source>Update: only https download links are opened (%1)</source>
        <translation>Обновление: открываются только ссылки https (%1)</translation>
    </message>
    <message>
        <source>Invalid nickname or password.</source>
        <translation>Неверный никнейм или пароль.</translation>
    </message>
    <message>
        <source>Too many attempts. Try again later.</source>
        <translation>Слишком много попыток. Повторите позже.</translation>
    </message>
    <message>
        <source>Session expired. Log in again.</source>
        <translation>Сессия истекла. Войдите снова.</translation>
    </message>
    <message>
        <source>Login failed (%1).</source>
        <translation>Не удалось войти (%1).</translation>
    </message>
</context>
<context>
    <name>UpdateOfferDialog</name>
    <message>
        <source>Update available</source>
        <translation>Доступно обновление</translation>
    </message>
    <message>
        <source>A new version of the application is available: %1 (current: %2).</source>
        <translation>Доступна новая версия программы: %1 (текущая: %2).</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Обновить</translation>
    </message>
</context>
<context>
    <name>BlockedDialog</name>
    <message>
        <source>Application blocked</source>
        <translation>Программа заблокирована</translation>
    </message>
    <message>
        <source>The application cannot be started. Please contact technical support.</source>
        <translation>Программу нельзя запустить. Обратитесь в техническую поддержку.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
</context>
</TS>
