#!/usr/bin/env python3
"""Writes the ordinary text files a class's parents and teachers pass round,
in the encodings phones and PCs write them, for FileTextCorpusTest.

    make-corpus.py OUT_DIR

Every text is made here from the lists below and a seeded random generator, so
the corpus is the same on every machine and at every build. OUT_DIR receives
one file per text and encoding, and `manifest.tsv`: a line per file of its
name, its encoding's label, its kind, its length in characters and the text it
holds, as UTF-8 with each bad byte read as U+FFFD and line ends escaped.
"""
import os
import random
import sys

SURNAMES = "李王张刘陈杨黄赵周吴徐孙马朱胡郭何林高罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤"
GIVEN = [
    "娜", "丽", "杰", "伟", "芳", "敏", "静", "强", "磊", "军", "洋", "勇", "艳", "涛", "明", "超", "秀英",
    "霞", "平", "刚", "桂英", "浩", "宇", "欣怡", "子涵", "梓轩", "思远", "雨桐", "一诺", "佳怡", "浩然",
    "俊杰", "梦琪", "晨曦", "文博", "嘉怡", "子轩", "诗涵", "博文", "天宇", "雅琪", "明轩", "晓雪", "家豪",
    "建国", "志强", "海燕", "玉兰", "红梅", "春生", "小龙", "乐乐", "婷", "鹏", "辉", "丹", "蕾", "琳",
]
# Characters of names that stand outside GB2312 (GBK has them), and one past
# GBK (GB18030's four bytes): a roster without them is rarer than one with.
RARE_GIVEN = ["赟", "犇", "喆", "玥", "堃", "垚", "祎", "珺", "琰", "婕", "璟", "翀", "旻", "淼", "鑫", "焱"]
RARE_BEYOND_GBK = ["䶮"]

SUBJECTS = ["语文", "数学", "英语", "科学", "音乐", "美术", "体育", "道德与法治", "信息技术"]
WEEKDAYS = ["星期一", "星期二", "星期三", "星期四", "星期五"]
NUMBERS = "一二三四五六七八九十"
DUTIES = ["扫地", "擦黑板", "倒垃圾", "拖地", "擦窗户", "整理讲台", "关灯关窗"]
WORDS = [
    "春天", "花朵", "美丽", "快乐", "学习", "认真", "朋友", "老师", "同学", "教室", "操场", "图书", "阳光",
    "温暖", "勇敢", "诚实", "礼貌", "节约", "环境", "保护", "健康", "运动", "游戏", "故事", "作文", "练习",
    "复习", "预习", "考试", "成绩", "进步", "努力", "坚持", "希望", "梦想", "祖国", "家乡", "河流", "森林",
    "动物", "植物", "秋天", "冬天", "夏天", "雪花", "月亮", "星星", "太阳", "小鸟", "蝴蝶", "蜻蜓",
]
SENTENCES = [
    "各位家长好，本周{day}下午{hour}点在学校{place}召开家长会，请准时参加。",
    "请家长督促孩子完成今天的{subject}作业，并在作业本上签字。",
    "下周{day}举行期中考试，请同学们认真复习{subject}和{subject2}。",
    "明天上午{hour}点{subject}课改在{place}上，请带好课本和文具。",
    "{name}同学本周表现很好，上课积极发言，作业认真，希望继续保持。",
    "天气转凉，请给孩子多穿一件衣服，注意预防感冒。",
    "春游活动定于{month}月{date}日，请穿运动鞋，带好水和午饭，不要带零食。",
    "本学期的成绩单已经发给学生，请家长查看后签名交回。",
    "放学后请在校门口等候，不要把车停在路中间，注意安全。",
    "学校将于{month}月{date}日组织体检，请孩子当天早上不要吃早饭。",
    "请各位家长提醒孩子按时睡觉，每天保证十个小时的睡眠。",
    "图书角需要大家捐书，每位同学带一到两本适合阅读的书。",
    "{subject}老师说，这次单元测验全班平均分是{score}分，比上次提高了。",
    "运动会报名截止到本周{day}，想参加跑步和跳绳的同学请找班长登记。",
    "请家长在{month}月{date}日前交午餐费，可以在群里转账，也可以交给班主任。",
    "教室里的绿植由值日生每天浇水，周末请带回家照顾。",
    "今天的数学作业是练习册第{page}页到第{page2}页，明天早上交。",
    "英语老师要求每天听读课文十五分钟，家长请在打卡表上签名。",
    "学校食堂下周更换菜单，有过敏情况的孩子请告诉班主任。",
    "感谢各位家长对班级工作的支持和理解，祝大家周末愉快！",
    "期末考试的时间安排如下，请同学们合理安排复习时间。",
    "这周的值日表已经贴在教室后面的墙上，请大家按时值日。",
]
PLACES = ["礼堂", "多功能厅", "三楼会议室", "操场", "二楼教室", "图书馆"]
# What notices carry besides Chinese: emoji (one joined), circled and
# parenthesised numbers, Roman numerals, bullets.
MARKS_LINE_STARTS = ["①", "②", "③", "④", "㈠", "㈡", "㈢", "Ⅰ.", "Ⅱ.", "Ⅲ.", "•", "★", "◆", "※"]
EMOJI = ["😀", "👍", "🎉", "❤️", "🌸", "📚", "✏️", "👨‍👩‍👧", "🙏", "⚽"]

# The characters above in traditional form (each to one), for the texts a
# Big5 PC writes; made once with ICU's Hans-Hant transform.
SIMPLIFIED = "万与业两严个丽举乐习乡书于们会伟体兰关册军冯况凉刘刚办动单卢厅参发叶号后吕听吴国图场坚墙复孙学实对将师带并开张强当总戏户扫护报换数时晓术杨杰极梦检楼气汤浇测涛温灯点环现礼祎积签红约级练组织经给继绩续绳绿罗艳节苏范蒋见觉认议记讲许证诉试诗诚语说请诺读课谢谭账贴费贺贾赟赵车轩转辉过运这进远适邓邹郑钟钱长门闫间阅阳陆陈静韦韩页顾预饭馆马验鸟鹏黄龙龚"
TRADITIONAL = "萬與業兩嚴個麗舉樂習鄉書於們會偉體蘭關冊軍馮況涼劉剛辦動單盧廳參發葉號後呂聽吳國圖場堅牆復孫學實對將師帶並開張強當總戲戶掃護報換數時曉術楊傑極夢檢樓氣湯澆測濤溫燈點環現禮禕積簽紅約級練組織經給繼績續繩綠羅艷節蘇範蔣見覺認議記講許證訴試詩誠語說請諾讀課謝譚賬貼費賀賈贇趙車軒轉輝過運這進遠適鄧鄒鄭鐘錢長門閆間閱陽陸陳靜韋韓頁顧預飯館馬驗鳥鵬黃龍龔"
TO_TRADITIONAL = str.maketrans(SIMPLIFIED, TRADITIONAL)


def name(rng, rare=False):
    given = rng.choice(GIVEN)
    if rare:
        given = rng.choice(RARE_GIVEN) + (rng.choice(GIVEN)[:1] if rng.random() < 0.5 else "")
    return rng.choice(SURNAMES) + given


def sentence(rng, rare=False):
    template = rng.choice(SENTENCES)
    month = rng.randint(1, 12)
    page = rng.randint(3, 80)
    return template.format(
        day=rng.choice(WEEKDAYS)[2:], hour=rng.choice(NUMBERS[:9]), place=rng.choice(PLACES),
        subject=rng.choice(SUBJECTS), subject2=rng.choice(SUBJECTS), name=name(rng, rare),
        month=month, date=rng.randint(1, 28), score=rng.randint(70, 98), page=page, page2=page + 2)


def notice(rng, length, marks=False, rare=False):
    lines = [rng.choice(["通知", "家长会通知", "温馨提示", "班级通知", "放假通知"])]
    count = 0
    while sum(len(line) for line in lines) < length:
        line = sentence(rng, rare and rng.random() < 0.3)
        if marks:
            count += 1
            line = rng.choice(MARKS_LINE_STARTS) + line
            if rng.random() < 0.4:
                line += rng.choice(EMOJI)
        lines.append(line)
    lines.append(rng.choice(["班主任", "三年级二班", "学校办公室"]) + " " + str(rng.randint(2019, 2026)) + "年")
    text = "\n".join(lines)
    return text[:length] if len(text) > length + 40 else text


def roster(rng, count, separator=" ", rare=False):
    names = [name(rng, rare and rng.random() < 0.2) for _ in range(count)]
    heading = rng.choice(["", "", "三年级二班名单\n", "新生名单："])
    return heading + separator.join(names)


def seating(rng, rows):
    return "\n".join("第" + NUMBERS[r] + "排：" + " ".join(name(rng) for _ in range(rng.randint(4, 6)))
                     for r in range(rows))


def duty(rng):
    return "值日表\n" + "\n".join(day + "：" + " ".join(name(rng) for _ in range(rng.randint(2, 4)))
                                 + " " + rng.choice(DUTIES) for day in WEEKDAYS)


def word_list(rng, count):
    separator = rng.choice([" ", "  ", "\n", "\t", "、"])
    return separator.join(rng.choice(WORDS) for _ in range(count))


def score_table(rng, rows, separator):
    subjects = rng.sample(SUBJECTS[:5], rng.randint(2, 4))
    lines = [separator.join(["学号", "姓名"] + subjects + ["总分"])]
    for row in range(rows):
        scores = [rng.randint(55, 100) for _ in subjects]
        lines.append(separator.join([str(row + 1), name(rng)] + [str(s) for s in scores] + [str(sum(scores))]))
    return "\r\n".join(lines) + "\r\n"


def short_text(rng):
    return rng.choice([
        lambda: name(rng) + rng.choice(SUBJECTS) + str(rng.randint(60, 100)) + "分",
        lambda: rng.choice(["你好", "谢谢", "收到", "好的", "明天见", "老师好", "放假了", "交作业"]),
        lambda: rng.choice(WORDS) + rng.choice(WORDS),
        lambda: name(rng) + " " + name(rng),
        lambda: "明天" + rng.choice(WEEKDAYS) + "上" + rng.choice(SUBJECTS) + "课",
    ])()


def texts(rng):
    """(kind, text) pairs, every kind at each length it comes in."""
    out = []
    for length in [50, 80, 120, 200, 300, 500, 800, 1200, 2000, 3000]:
        out.append(("notice", notice(rng, length)))
    for length in [60, 150, 400, 1000]:
        out.append(("notice-marks", notice(rng, length, marks=True)))
    for length in [100, 600]:
        out.append(("notice-rare", notice(rng, length, rare=True)))
    for count in [3, 5, 8, 10, 12, 16, 20, 30, 45]:
        out.append(("roster", roster(rng, count, rng.choice([" ", " ", " ", "  ", "\t", "\n", "，"]))))
    out.append(("roster-rare", roster(rng, 10, " ", rare=True)))
    out.append(("seating", seating(rng, rng.randint(3, 6))))
    out.append(("duty", duty(rng)))
    for count in [6, 15, 40]:
        out.append(("words", word_list(rng, count)))
    out.append(("csv", score_table(rng, rng.randint(3, 8), ",")))
    out.append(("csv", score_table(rng, rng.randint(20, 45), ",")))
    out.append(("tsv", score_table(rng, rng.randint(5, 30), "\t")))
    for _ in range(12):
        out.append(("short", short_text(rng)))
    for length in [6, 7, 8, 10]:
        out.append(("snippet", sentence(rng)[:length]))
    return out


ENCODINGS = [
    # label, Python's codec, mark, whether the text is written in traditional characters
    ("GB18030", "gb18030", b"", False),
    ("GBK", "gbk", b"", False),
    ("Big5", "cp950", b"", True),
    ("UTF-8", "utf-8", b"", False),
    ("UTF-8-mark", "utf-8", b"\xef\xbb\xbf", False),
    ("UTF-8-bad", "utf-8", b"", False),
    ("UTF-16LE", "utf-16-le", b"", False),
    ("UTF-16BE", "utf-16-be", b"", False),
    ("UTF-16LE-mark", "utf-16-le", b"\xff\xfe", False),
    ("UTF-16BE-mark", "utf-16-be", b"\xfe\xff", False),
]


def encodable(text, codec):
    try:
        data = text.encode(codec)
    except UnicodeEncodeError:
        return False
    # Big5's rows 0xC6A1-0xC8FE (circled numbers, kana, Cyrillic) are Python's
    # additions; Windows' own code page leaves them to users. Its 0xA145 is
    # Python's "•", ICU's "‧".
    return codec != "cp950" or "•" not in text and not any(0xC6A1 <= (data[i] << 8 | data[i + 1]) <= 0xC8FE
                                       for i in range(len(data) - 1) if data[i] >= 0x81)


def main():
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    manifest = []
    for label, codec, mark, traditional in ENCODINGS:
        rng = random.Random("corpus-" + label)
        for number, (kind, text) in enumerate(texts(rng)):
            if traditional:
                text = text.translate(TO_TRADITIONAL)
            # What the code page has no character for is left out of it, as
            # the writer could not have typed it.
            if not encodable(text, codec):
                text = "".join(c for c in text if encodable(c, codec))
            data = text.encode(codec)
            expected = text
            if label == "UTF-8-bad":
                # 1 to 3 stray bytes between characters: each reads as U+FFFD.
                chars = list(text)
                for _ in range(rng.randint(1, 3)):
                    at = rng.randint(0, len(chars))
                    chars.insert(at, (rng.choice([0x80, 0x95, 0xA0, 0xBF, 0xFE, 0xFF]),))
                data = b"".join(bytes(c) if isinstance(c, tuple) else c.encode("utf-8") for c in chars)
                expected = "".join("\ufffd" if isinstance(c, tuple) else c for c in chars)
            file_name = "%s-%03d-%s.txt" % (label, number, kind)
            with open(os.path.join(out_dir, file_name), "wb") as f:
                f.write(mark + data)
            escaped = expected.replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r").replace("\n", "\\n")
            manifest.append("\t".join([file_name, label, kind, str(len(expected)), escaped]))
    with open(os.path.join(out_dir, "manifest.tsv"), "w", encoding="utf-8") as f:
        f.write("\n".join(manifest) + "\n")


if __name__ == "__main__":
    main()
