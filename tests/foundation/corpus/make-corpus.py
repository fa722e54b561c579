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
# And those of the words of the mixed kinds below.
SIMPLIFIED += "妈爷猫鱼苹树写词绩听读默诵尔兰纳汉艾伦"
TRADITIONAL += "媽爺貓魚蘋樹寫詞績聽讀默誦爾蘭納漢艾倫"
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


# What a school writes besides Chinese alone: English homework with Chinese
# words and full-width punctuation, pinyin with its characters or alone, word
# lists of an English word and its character a line, names with Latin
# initials or English names, chat with emoji, tables of digits.
ENGLISH_LINES = [
    "Unit {n} Homework", "Read the new words on page {p} three times.",
    "Copy the words: apple, banana, orange, pear.", "Listen to the tape and repeat after it.",
    "Please check your child's homework and sign here.", "Don't forget to bring your English book tomorrow.",
    "Recite the dialogue in Lesson {n} and act it out with your partner.",
    "Finish Exercise {n} in the workbook (page {p}).", "Write five sentences about your family.",
    "Spelling test on {weekday}: words from Unit {n}.", "Good job, everyone! Keep it up.",
    "Make a card for Mother's Day and bring it to class.",
]
WEEKDAYS_EN = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday"]
CHINESE_BITS = [
    "（家长签字：______）", "英语作业", "【听写】", "注意：", "请家长签字。", "背诵课文", "默写单词",
    "（明天交）", "家长签字：", "【预习】", "单词表", "第{n}单元", "提醒：请带好英语书！",
]
PINYIN = [
    ("妈妈", "mā ma"), ("爸爸", "bà ba"), ("你好", "nǐ hǎo"), ("老师", "lǎo shī"), ("学生", "xué sheng"),
    ("朋友", "péng you"), ("水", "shuǐ"), ("火", "huǒ"), ("山", "shān"), ("大", "dà"), ("小", "xiǎo"),
    ("上", "shàng"), ("下", "xià"), ("月亮", "yuè liang"), ("太阳", "tài yáng"), ("花", "huā"),
    ("草", "cǎo"), ("鱼", "yú"), ("鸟", "niǎo"), ("书", "shū"), ("笔", "bǐ"), ("天", "tiān"),
    ("地", "dì"), ("人", "rén"), ("口", "kǒu"), ("手", "shǒu"), ("米", "mǐ"), ("田", "tián"),
    ("女", "nǚ"), ("绿", "lǜ"), ("爷爷", "yé ye"), ("春天", "chūn tiān"), ("学校", "xué xiào"),
]
WORD_PAIRS = [
    ("water", "水"), ("milk", "奶"), ("fire", "火"), ("moon", "月"), ("book", "书"), ("pen", "笔"),
    ("cat", "猫"), ("dog", "狗"), ("fish", "鱼"), ("bird", "鸟"), ("tree", "树"), ("big", "大"),
    ("small", "小"), ("red", "红"), ("one", "一"), ("two", "二"), ("three", "三"), ("rice", "米"),
    ("tea", "茶"), ("egg", "蛋"), ("apple", "苹果"), ("school", "学校"), ("teacher", "老师"),
    ("mother", "妈妈"), ("father", "爸爸"), ("sun", "太阳"), ("hand", "手"), ("mouth", "口"),
]
ENGLISH_NAMES = ["Amy", "Tom", "Lucy", "Jack", "Lily", "Mike", "Kevin", "Linda", "Peter", "Helen"]
PINYIN_SURNAMES = {"李": "Li", "王": "Wang", "张": "Zhang", "刘": "Liu", "陈": "Chen", "杨": "Yang",
                   "黄": "Huang", "赵": "Zhao", "周": "Zhou", "吴": "Wu"}


def english_homework(rng, length):
    lines = []
    number = 0
    while sum(len(line) + 1 for line in lines) < length:
        line = rng.choice(ENGLISH_LINES).format(n=rng.randint(1, 12), p=rng.randint(3, 90),
                                                weekday=rng.choice(WEEKDAYS_EN))
        if rng.random() < 0.5:
            number += 1
            line = str(number) + ". " + line
        if rng.random() < 0.35:
            bit = rng.choice(CHINESE_BITS).format(n=rng.randint(1, 12))
            line = bit + line if rng.random() < 0.5 else line + " " + bit
        lines.append(line)
    lines.append(rng.choice(["家长签字：", "（家长签字：）", "English teacher", "英语老师"]))
    return "\n".join(lines)


def pinyin_with_characters(rng, count):
    pairs = [rng.choice(PINYIN) for _ in range(count)]
    form = rng.choice(["{c} {p}", "{p} {c}", "{c}（{p}）", "{c}({p})"])
    separator = rng.choice(["\n", "  ", "\r\n", "，"])
    return separator.join(form.format(c=c, p=p) for c, p in pairs)


def pinyin_alone(rng, count):
    return rng.choice([" ", "  ", "\n"]).join(rng.choice(PINYIN)[1] for _ in range(count))


def english_word_list(rng, count):
    separator = rng.choice([" - ", " – ", ": ", "\t", " ", "—"])
    heading = rng.choice(["", "Words\n", "Unit 2 单词\n", "单词表\n"])
    return heading + "\n".join(e + separator + c for e, c in rng.sample(WORD_PAIRS, count))


def latin_names(rng, count):
    lines = []
    for number in range(count):
        surname = rng.choice(list(PINYIN_SURNAMES))
        chinese = surname + rng.choice(GIVEN)
        lines.append(rng.choice([
            "{n}. {e} {s} {c}", "{c} ({e})", "{c} {i}.", "{g}组：{c}", "{e} {c}",
        ]).format(n=number + 1, e=rng.choice(ENGLISH_NAMES), s=PINYIN_SURNAMES[surname], c=chinese,
                  i=PINYIN_SURNAMES[surname][0], g="ABCD"[number % 4]))
    return "\n".join(lines)


def emoji_chat(rng, count):
    return "\n".join(rng.choice(["好的", "收到", "谢谢老师", "明天见", "辛苦了", "孩子到家了"])
                     + "".join(rng.choice(EMOJI) for _ in range(rng.randint(1, 3))) for _ in range(count))


def digit_table(rng, rows, separator):
    heading = rng.choice(["", "学号" + separator + "成绩\r\n", "序号" + separator + "语文" + separator + "数学\r\n"])
    columns = 2 if "成绩" in heading else 3
    return heading + "".join(separator.join([str(row + 1)] + [str(rng.randint(50, 100)) for _ in range(columns - 1)])
                             + "\r\n" for row in range(rows))


def mixed_texts(rng):
    """The mixed kinds, appended after texts()' so those stay as they were."""
    out = []
    for length in [60, 150, 400, 1000, 2500, 5000]:
        out.append(("english-homework", english_homework(rng, length)))
    for count in [2, 4, 8, 16, 40, 120]:
        out.append(("pinyin", pinyin_with_characters(rng, count)))
    for count in [3, 10, 40]:
        out.append(("pinyin-alone", pinyin_alone(rng, count)))
    for count in [3, 6, 12, 25]:
        out.append(("word-list", english_word_list(rng, count)))
    for count in [3, 8, 20]:
        out.append(("latin-names", latin_names(rng, count)))
    for count in [2, 6]:
        out.append(("emoji", emoji_chat(rng, count)))
    for rows in [4, 12, 40]:
        out.append(("digits", digit_table(rng, rows, rng.choice([",", "\t", " "]))))
    common = "".join(sorted(set("".join(WORDS) + "".join(c for c, _ in PINYIN) + "知效")))
    for _ in range(10):
        out.append(("pair", rng.choice(common) + rng.choice(common)))
    # One character a line, two or three lines.
    single = [(e, c) for e, c in WORD_PAIRS if len(c) == 1]
    for count in [2, 2, 3]:
        separator = rng.choice([" - ", ": ", "\t"])
        out.append(("word-list", "\n".join(e + separator + c for e, c in rng.sample(single, count))))
    return out


# Texts written in an alphabet, in the western code page or Unicode.
WESTERN_LINES = [
    "Réunion des parents d'élèves le {day} à {hour} h, salle {room}.", "La fête de l'école aura lieu en juin.",
    "Merci de signer le cahier de liaison.", "Les élèves apportent leur goûter « maison ».",
    "Der Elternabend findet am {day_de} um {hour} Uhr statt.", "Bitte bringen Sie Ihr Kind pünktlich zur Schule.",
    "Schöne Grüße an alle Schüler und Lehrer.", "Dear parents, the school trip costs €{price} per child.",
    "Please return the form by Friday – thank you!", "“Reading is fun,” said Ms. Brown… See you next week.",
    "La reunión de padres será el {day_es} a las {hour}.", "¿Quién trae la merienda? ¡Gracias!",
]


def western_text(rng, length):
    lines = []
    while sum(len(line) + 1 for line in lines) < length:
        lines.append(rng.choice(WESTERN_LINES).format(
            day=rng.choice(["lundi", "mardi", "jeudi"]), hour=rng.randint(8, 18), room=rng.randint(1, 30),
            day_de=rng.choice(["Montag", "Dienstag", "Donnerstag"]), price=rng.randint(5, 40),
            day_es=rng.choice(["lunes", "martes", "jueves"])))
    return "\n".join(lines)


def western_texts(rng):
    return [("western", western_text(rng, length)) for length in [40, 120, 400, 1500]]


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
    ("UTF-8-traditional", "utf-8", b"", True),
    ("windows-1252", "cp1252", b"", False),
]
# The encodings each family of kinds is written in: Chinese and the mixed
# kinds in the Chinese ones and Unicode, the western kinds in the western
# code page and Unicode.
WESTERN = {"windows-1252", "UTF-8", "UTF-8-mark", "UTF-16LE-mark"}
# Pinyin's tone letters are in no Big5 PC's code page.
NO_PINYIN = {"Big5"}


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
        kinds = [] if label == "windows-1252" else texts(rng) + mixed_texts(rng)
        if label in WESTERN:
            kinds += western_texts(rng)
        for number, (kind, text) in enumerate(kinds):
            if label in NO_PINYIN and kind.startswith("pinyin"):
                continue
            if traditional:
                text = text.translate(TO_TRADITIONAL)
            # What the code page has no character for is left out of it, as
            # the writer could not have typed it.
            if not encodable(text, codec):
                text = "".join(c for c in text if encodable(c, codec))
            data = text.encode(codec)
            expected = text
            if label == "UTF-8-bad" and all(ord(c) < 0x80 for c in text):
                # Stray bytes in ASCII alone are the western code page's
                # characters: no UTF-8 is there to tell.
                continue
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
