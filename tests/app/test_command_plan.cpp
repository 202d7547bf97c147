// The protocol buttons' dispatch table, the message selection it reads, the wait and commands-tab
// texts and the mode-change texts.
#include "command_plan.h"
#include "mode_choice.h"

#include "band_options.h"
#include "fec_table.h"

#include <QtTest>

using movra::LogEntry;

namespace {

// A fixed id lets dispatchTable check that any plan carrying an id copied exactly the one from the
// selected entry.
const movra::MessageId kId{1, 2, 3, 4, 5, 6, 7, 8};

// An incoming request from UA3XYZ awaiting this station's answer.
LogEntry request(const QString &text, quint8 cls = 2)
{
    // Every field selectionOf reads is filled: sender UA3XYZ, dialog 1, awaiting a reply, with the
    // id and an SNR of -7.5, so each test changes only what it probes.
    LogEntry e;
    e.from = "UA3XYZ";
    e.to = "R1ABC";
    e.text = text;
    e.raw_type = cls;
    e.dlg = 1;
    e.awaits_reply = true;
    e.has_message_id = true;
    e.message_id = kId;
    e.has_quality = true;
    e.snr_db = -7.5;
    return e;
}

} // namespace

class TestCommandPlan : public QObject
{
    Q_OBJECT

private slots:
    void selectionOfAnEntry()
    {
        // The text " v" shows that the command letter is found past leading blanks and
        // upper-cased.
        const MessageSelection s = selectionOf(request(" v"));
        QCOMPARE(s.from, QString("UA3XYZ"));
        QCOMPARE(s.letter, QChar('V'));
        QCOMPARE(s.snrDb, -7.5);
        QVERIFY(isAnswerableRequest(s, true));
        QVERIFY(!isAnswerableRequest(s, false)); // the controller no longer holds it

        // For an outgoing entry the selection keeps the dialog but leaves the sender empty, so it
        // is never answerable.
        LogEntry outgoing = request("V");
        outgoing.outgoing = true;
        const MessageSelection o = selectionOf(outgoing);
        QVERIFY(o.from.isEmpty());
        QCOMPARE(o.dlg, 1);
        QVERIFY(!isAnswerableRequest(o, true));

        LogEntry noId = request("V");
        noId.has_message_id = false;
        QVERIFY(!isAnswerableRequest(selectionOf(noId), true));
    }

    // Text (class 0) needs both an id and an awaited reply. Upper-case B and W commands (class 2)
    // allow ack/nak without awaiting, even with a leading blank. Lower-case b and R do not, even
    // when R awaits a reply.
    void ackNakAvailability_data()
    {
        QTest::addColumn<int>("cls");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hasId");
        QTest::addColumn<bool>("awaits");
        QTest::addColumn<bool>("available");
        QTest::newRow("text awaiting a reply") << 0 << "HELLO" << true << true << true;
        QTest::newRow("text without id") << 0 << "HELLO" << false << true << false;
        QTest::newRow("text not awaiting") << 0 << "HELLO" << true << false << false;
        QTest::newRow("upper-case B command") << 2 << "B S=100" << true << false << true;
        QTest::newRow("lower-case b command") << 2 << "b S=100" << true << false << false;
        QTest::newRow("wait command") << 2 << " W T=60" << true << false << true;
        QTest::newRow("report command") << 2 << "R SNR=5" << true << true << false;
    }

    void ackNakAvailability()
    {
        QFETCH(int, cls);
        QFETCH(QString, text);
        QFETCH(bool, hasId);
        QFETCH(bool, awaits);
        QFETCH(bool, available);
        LogEntry e = request(text, quint8(cls));
        e.has_message_id = hasId;
        e.awaits_reply = awaits;
        QCOMPARE(ackNakAvailable(e), available);
    }

    // DL1ABC is the call passed as planCommand's second argument, and UA3XYZ is the selected
    // sender. The to column shows which of the two a plan addresses.
    void dispatchTable_data()
    {
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<QString>("selected"); // text of the selected request; "" for none
        QTest::addColumn<bool>("answerable");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("dlg");
        QTest::addColumn<bool>("withId");
        QTest::addColumn<bool>("compose");

        using P = CommandPlan;
        QTest::newRow("connect") << "connect" << "" << false << int(P::Connect) << "DL1ABC" << "" << 0 << false << true;
        QTest::newRow("autoqso") << "autoqso" << "" << false << int(P::AutoQso) << "DL1ABC" << "" << 0 << false << true;
        // The same query button does two things. An answerable '?' request becomes a Report to its
        // sender with its text and id; any other selection starts a fresh Query to DL1ABC without
        // an id.
        QTest::newRow("query answers a '?'") << "query" << "? QTHLOC" << true << int(P::Report) << "UA3XYZ" << "? QTHLOC" << 0 << true << true;
        QTest::newRow("query starts one") << "query" << "V" << true << int(P::Query) << "DL1ABC" << "" << 0 << false << true;
        QTest::newRow("report with no selection") << "report" << "" << false << int(P::Nothing) << "" << "" << 0 << false << false;
        QTest::newRow("report to the sender") << "report" << "HELLO" << false << int(P::Report) << "UA3XYZ" << "HELLO" << 0 << true << true;
        QTest::newRow("ack") << "ack" << "HELLO" << false << int(P::Ack) << "UA3XYZ" << "" << 0 << true << false;
        QTest::newRow("ack with no selection") << "nak" << "" << false << int(P::Nothing) << "" << "" << 0 << false << false;
        // When the request is answerable, ver and end reply to the sender in dialog 2 with the id.
        // Otherwise they open dialog 1 to DL1ABC, with end always sending "Q 73".
        QTest::newRow("ver answers") << "ver" << "V" << true << int(P::Command) << "UA3XYZ" << "V" << 2 << true << false;
        QTest::newRow("ver asks") << "ver" << "Q 73" << true << int(P::Command) << "DL1ABC" << "V" << 1 << false << false;
        QTest::newRow("end answers") << "end" << "Q" << true << int(P::Command) << "UA3XYZ" << "Q 73" << 2 << true << false;
        QTest::newRow("end when not pending") << "end" << "Q" << false << int(P::Command) << "DL1ABC" << "Q 73" << 1 << false << false;
        QTest::newRow("wait answers") << "wait" << "W" << true << int(P::Command) << "UA3XYZ" << "W" << 2 << true << false;
        QTest::newRow("wait asks for minutes") << "wait" << "" << false << int(P::WaitDialog) << "DL1ABC" << "" << 0 << false << false;
        QTest::newRow("poll") << "poll" << "" << false << int(P::Poll) << "" << "" << 0 << false << false;
        QTest::newRow("modeB") << "modeB" << "HELLO" << false << int(P::ModeChange) << "UA3XYZ" << "" << 0 << false << false;
        QTest::newRow("modeB with no selection") << "modeB" << "" << false << int(P::Nothing) << "" << "" << 0 << false << false;
        // Command names match case-sensitively, so "Connect" is unknown.
        QTest::newRow("unknown") << "Connect" << "" << false << int(P::Nothing) << "" << "" << 0 << false << false;
    }

    void dispatchTable()
    {
        QFETCH(QString, cmd);
        QFETCH(QString, selected);
        QFETCH(bool, answerable);
        QFETCH(int, action);
        QFETCH(QString, to);
        QFETCH(QString, text);
        QFETCH(int, dlg);
        QFETCH(bool, withId);
        QFETCH(bool, compose);
        // An empty selected column stands for no selection at all: a default MessageSelection.
        const MessageSelection s = selected.isEmpty() ? MessageSelection() : selectionOf(request(selected));
        const CommandPlan p = planCommand(cmd, "DL1ABC", s, answerable);
        QCOMPARE(int(p.action), action);
        QCOMPARE(p.to, to);
        QCOMPARE(p.compose, compose);
        // Only Command and Report plans are checked for text, and only Command plans for dlg. The
        // other rows leave those columns at filler values.
        if (p.action == CommandPlan::Command || p.action == CommandPlan::Report)
            QCOMPARE(p.text, text);
        if (p.action == CommandPlan::Command)
            QCOMPARE(p.dlg, dlg);
        QCOMPARE(p.hasId, withId);
        if (withId)
            QVERIFY(p.id == kId);
    }

    void reportAnswersOnlyAPendingQuery()
    {
        const MessageSelection s = selectionOf(request("? QTHLOC"));
        // The answer flag needs both a '?' request and an answerable selection. A "V" request
        // stays a plain report.
        QVERIFY(planCommand("report", "", s, true).answer);
        QVERIFY(!planCommand("report", "", s, false).answer);
        QVERIFY(!planCommand("report", "", selectionOf(request("V")), true).answer);
    }

    void waitTexts()
    {
        // waitCommandText turns minutes into seconds (1 → 60, 60 → 3600). 90 minutes is held at
        // the 60-minute top of the choices.
        QCOMPARE(waitMinuteChoices().first(), QString("1"));
        QCOMPARE(waitMinuteChoices().last(), QString("60"));
        QCOMPARE(waitCommandText(60), QString("W T=3600"));
        QCOMPARE(waitCommandText(1), QString("W T=60"));
        QCOMPARE(waitCommandText(90), QString("W T=3600"));
    }

    void commandsTabSend()
    {
        // The body is the letter, a blank and the text. With kMaxCommandBody - 2 characters of
        // text it reaches exactly the limit of 682, and one more character is too long. An empty
        // to falls back to DL1ABC, while a given one is kept.
        const QString limit(kMaxCommandBody - 2, QChar('A'));
        CommandsTabSend s = planCommandsTabSend("", limit, "command", "V", "DL1ABC");
        QCOMPARE(s.to, QString("DL1ABC"));
        QCOMPARE(s.body.size(), 682);
        QVERIFY(!s.tooLong);
        QCOMPARE(s.dlg, 1);
        s = planCommandsTabSend("UA3XYZ", limit + "A", "command", "V", "DL1ABC");
        QVERIFY(s.tooLong);
        QCOMPARE(s.to, QString("UA3XYZ"));

        s = planCommandsTabSend("", "  hello ", "command", "X", "");
        QVERIFY(s.external);
        QCOMPARE(s.body, QString("  hello ")); // the controller trims it and writes the letter
        // A known letter is joined to the body by a blank. Dialog 0 means no dialog is opened.
        s = planCommandsTabSend("", "SNR=5", "command", "r", "");
        QCOMPARE(s.body, QString("r SNR=5"));
        QCOMPARE(s.dlg, 0);
        s = planCommandsTabSend("", "HI", "text", "", "DL1ABC");
        QVERIFY(s.ordinaryMessage);
        // An empty letter counts as not a report, while " r" is a report despite its leading
        // blank.
        QVERIFY(isNotReportCommand(""));
        QVERIFY(!isNotReportCommand(" r"));
    }

    void recommendationReading()
    {
        // The start is speed code 2, band position 0 and LDPC 1/2. A full recommendation replaces
        // all three: S=100 becomes speed code 3.
        const ModeChoice start{2, 0, fecIndexOfName("LDPC_1_2")};
        ModeChoice c = recommendedMode("B S=100 B=720 F=LDPC_1_3", start);
        QCOMPARE(c.speedCode, 3);
        QCOMPARE(c.bandPosition, bandListPosFromText("720"));
        QCOMPARE(c.fecIndex, fecIndexOfName("LDPC_1_3"));
        // An S value that matches no code keeps the start speed. An unknown band falls to position
        // 0, and an unknown FEC name keeps the start FEC.
        c = recommendedMode("B S=75 B=999 F=NOPE", start);
        QCOMPARE(c.speedCode, 2);
        QCOMPARE(c.bandPosition, 0);
        QCOMPARE(c.fecIndex, start.fecIndex);
        // Lower-case values are read upper-cased; a later key wins.
        c = recommendedMode("F=ldpc_1_4 S=200 S=40", start);
        QCOMPARE(c.fecIndex, fecIndexOfName("LDPC_1_4"));
        QCOMPARE(c.speedCode, 5);
    }

    void modeChangeTextNamesTheChoice()
    {
        // The reading in reverse: speed code 3 is written back as S=100. boundedBandPosition
        // clamps into 0 … size - 1.
        const ModeChoice c{3, bandListPosFromText("720"), fecIndexOfName("LDPC_1_3")};
        QCOMPARE(modeChangeText(c), QString("B S=100 B=720 F=LDPC_1_3"));
        QCOMPARE(boundedBandPosition(99), int(availableBands().size()) - 1);
        QCOMPARE(boundedBandPosition(-3), 0);
    }
};

QTEST_GUILESS_MAIN(TestCommandPlan)
#include "test_command_plan.moc"
