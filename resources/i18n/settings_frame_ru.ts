<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>CorrespondentsPage</name>
    <message>
        <source>Add everyone who sent a message</source>
        <translation>Добавлять всех, кто прислал сообщение</translation>
    </message>
    <message>
        <source>Only when connection established</source>
        <translation>Только при установленной связи</translation>
    </message>
    <message>
        <source>Only manually</source>
        <translation>Только вручную</translation>
    </message>
    <message>
        <source>Callsign</source>
        <translation>Позывной</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Связь</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Действия</translation>
    </message>
    <message>
        <source>Add policy:</source>
        <translation>Политика добавления:</translation>
    </message>
    <message>
        <source>active</source>
        <translation>активен</translation>
    </message>
    <message>
        <source>completed</source>
        <translation>завершён</translation>
    </message>
    <message>
        <source>incomplete</source>
        <translation>не завершён</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
</context>
<context>
    <name>FieldsPage</name>
    <message>
        <source>Field</source>
        <translation>Поле</translation>
    </message>
    <message>
        <source>Sender</source>
        <translation>Отпр.</translation>
    </message>
    <message>
        <source>Corr.</source>
        <translation>Корр.</translation>
    </message>
    <message>
        <source>«?»</source>
        <translation>«?»</translation>
    </message>
    <message>
        <source>Answer</source>
        <translation>Ответ</translation>
    </message>
    <message>
        <source>R</source>
        <translation>R</translation>
    </message>
    <message>
        <source>Flags: to sender card / to correspondent card / to auto-query ? / to auto-answer ? / to report R</source>
        <translation>Флаги: в карточку отправителя / в карточку корреспондента / в авто-запрос ? / в автоответ ? / в рапорт R</translation>
    </message>
</context>
<context>
    <name>GeneralPage</name>
    <message>
        <source>Callsign:</source>
        <translation>Позывной:</translation>
    </message>
    <message>
        <source>Interface language:</source>
        <translation>Язык интерфейса:</translation>
    </message>
    <message>
        <source>Command view:</source>
        <translation>Вид команд:</translation>
    </message>
    <message>
        <source>Time zone:</source>
        <translation>Часовой пояс:</translation>
    </message>
    <message>
        <source>Purpose:</source>
        <translation>Назначение:</translation>
    </message>
    <message>
        <source>Application type:</source>
        <translation>Тип приложения:</translation>
    </message>
    <message>
        <source>Theme:</source>
        <translation>Тема:</translation>
    </message>
    <message>
        <source>Window mode:</source>
        <translation>Режим окна:</translation>
    </message>
    <message>
        <source>Tune step, Hz:</source>
        <translation>Шаг перестройки, Гц:</translation>
    </message>
    <message>
        <source>Default addressing:</source>
        <translation>Адресация по умолчанию:</translation>
    </message>
    <message>
        <source>Auto (OS language)</source>
        <translation>Авто (по ОС)</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Русский</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Human</source>
        <translation>Человеческий</translation>
    </message>
    <message>
        <source>Technical</source>
        <translation>Технический</translation>
    </message>
    <message>
        <source>Auto (system)</source>
        <translation>Авто (система)</translation>
    </message>
    <message>
        <source>MAIN (normal operation)</source>
        <translation>MAIN (обычная работа)</translation>
    </message>
    <message>
        <source>DEBUG</source>
        <translation>DEBUG</translation>
    </message>
    <message>
        <source>LISTEN_SEND (receive + transmit)</source>
        <translation>LISTEN_SEND (приём + передача)</translation>
    </message>
    <message>
        <source>LISTEN_ONLY (receive only)</source>
        <translation>LISTEN_ONLY (только приём)</translation>
    </message>
    <message>
        <source>Standard (native)</source>
        <translation>Стандарт (системный)</translation>
    </message>
    <message>
        <source>Maximized (framed)</source>
        <translation>Развёрнутое с рамкой</translation>
    </message>
    <message>
        <source>Borderless fullscreen</source>
        <translation>Безрамочное полноэкранное</translation>
    </message>
    <message>
        <source>Callsign: 3–32 characters, A-Z, digits and &apos;/&apos;</source>
        <translation>Позывной: 3–32 символа, A-Z, цифры и «/»</translation>
    </message>
</context>
<context>
    <name>RadioPage</name>
    <message>
        <source>PHY profile</source>
        <translation>Профиль PHY</translation>
    </message>
    <message>
        <source>Speed:</source>
        <translation>Скорость:</translation>
    </message>
    <message>
        <source>Band/bits:</source>
        <translation>Ширина / разрядность:</translation>
    </message>
    <message>
        <source>FEC:</source>
        <translation>Контроль:</translation>
    </message>
    <message>
        <source>Bands</source>
        <translation>Диапазоны</translation>
    </message>
</context>
<context>
    <name>SessionPage</name>
    <message>
        <source>Auto-answer on direct request</source>
        <translation>Делать автоответ при прямом запросе</translation>
    </message>
    <message>
        <source>Auto-answer on general call</source>
        <translation>Делать автоответ на общий вызов</translation>
    </message>
    <message>
        <source>Full QSO on AUTO QSO</source>
        <translation>Полное QSO при AUTO QSO</translation>
    </message>
    <message>
        <source>Write a message on AUTO QSO</source>
        <translation>Написать сообщение при AUTO QSO</translation>
    </message>
    <message>
        <source>Message text</source>
        <translation>Текст сообщения</translation>
    </message>
    <message>
        <source>Direct request reply timeout, s:</source>
        <translation>Таймаут ответа на прямой запрос, с:</translation>
    </message>
    <message>
        <source>General call reply timeout, s:</source>
        <translation>Таймаут ответа на общий вызов, с:</translation>
    </message>
    <message>
        <source>AUTO QSO message:</source>
        <translation>Автосообщение AUTO QSO:</translation>
    </message>
    <message>
        <source>Session timeout, s:</source>
        <translation>Время ожидания сеанса, с:</translation>
    </message>
    <message>
        <source>Poll all: W, s:</source>
        <translation>Опрос всех: W, с:</translation>
    </message>
    <message>
        <source>Poll all: N:</source>
        <translation>Опрос всех: N:</translation>
    </message>
    <message>
        <source>Journal limit, lines:</source>
        <translation>Лимит журнала, строк:</translation>
    </message>
    <message>
        <source>Receive sound (WAV):</source>
        <translation>Звук приёма (WAV):</translation>
    </message>
    <message>
        <source>Built-in (default)</source>
        <translation>Встроенный (по умолчанию)</translation>
    </message>
    <message>
        <source>Custom file…</source>
        <translation>Свой файл…</translation>
    </message>
    <message>
        <source>Receive sound (WAV)</source>
        <translation>Звук приёма (WAV)</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>QTHLOC required</source>
        <translation>Требуется QTHLOC</translation>
    </message>
    <message>
        <source>QTHLOC is required while signed in to the server. Fill QTHLOC in the profile.</source>
        <translation>QTHLOC обязателен, пока выполнен вход на сервер. Заполните QTHLOC в профиле.</translation>
    </message>
    <message>
        <source>Settings NOT saved: the settings file could not be written. Your changes are kept here; press Save to try again.</source>
        <translation>Настройки НЕ сохранены: не удалось записать файл настроек. Ваши изменения остались здесь; нажмите «Сохранить», чтобы попробовать снова.</translation>
    </message>
    <message>
        <source>Purpose</source>
        <translation>Назначение</translation>
    </message>
    <message>
        <source>Interface language</source>
        <translation>Язык интерфейса</translation>
    </message>
    <message>
        <source>Settings saved</source>
        <translation>Настройки сохранены</translation>
    </message>
    <message>
        <source>Settings saved — restart required: %1</source>
        <translation>Настройки сохранены — требуется перезапуск: %1</translation>
    </message>
    <message>
        <source>Changes reverted</source>
        <translation>Изменения отменены</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Общие</translation>
    </message>
    <message>
        <source>Radio</source>
        <translation>Радио</translation>
    </message>
    <message>
        <source>Session</source>
        <translation>Сеанс</translation>
    </message>
    <message>
        <source>Fields</source>
        <translation>Поля</translation>
    </message>
    <message>
        <source>Correspondents</source>
        <translation>Корреспонденты</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Аудио</translation>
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
        <translation>Автоматизация</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Сервер</translation>
    </message>
</context>
<context>
    <name>TypedNumberCheck</name>
    <message>
        <source>%1: enter a number from %2 to %3</source>
        <translation>%1: введите число от %2 до %3</translation>
    </message>
</context>
</TS>
