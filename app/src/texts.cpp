#include "inkveil/texts.h"

#include "inkveil/app_info.h"

namespace inkveil {

namespace {

std::string title(const char* tail) { return std::string(APP) + " " + VERSION + tail; }

std::map<std::string, LanguageTable> build_texts() {
  std::map<std::string, LanguageTable> texts;
  texts["en"] = {
      {"title", title(" - drawing anonymizer")},
      {"add", "Add PDF files..."},
      {"clear", "Clear list"},
      {"run", "Anonymize"},
      {"strip", "Title block:"},
      {"strip_auto", "auto-detect"},
      {"strip_manual", "manual"},
      {"strip_none", "off"},
      {"strip_block", "find blocks"},
      {"strip_block_tip",
       "Finds the title block and the other boxes that identify the drawing wherever they are "
       "on the sheet, and covers each of them. Where it finds none, it covers the right edge "
       "as auto-detect does."},
      {"stoplist", "Stoplist..."},
      {"preview", "Preview result"},
      {"open_folder", "Open folder"},
      {"lang", "Language:"},
      {"drop_hint", "Drop PDF drawings here or use 'Add PDF files...'"},
      {"col_file", "File"},
      {"col_strip", "Strip"},
      {"col_hits", "Hits"},
      {"col_verify", "Check"},
      {"running", "Working... %d/%d"},
      {"done", "Done: %d file(s), %d problem(s). *_CONFIDENTIAL.pdf saved next to originals."},
      {"verify_ok", "CLEAN"},
      {"verify_fail", "LEAK!"},
      {"stoplist_title", "Stoplist - terms to remove (one per line)"},
      {"save", "Save"},
      {"cancel", "Cancel"},
      {"orig", "BEFORE (original)"},
      {"mask", "AFTER (anonymized)"},
      {"no_files", "Add PDF files first."},
      {"pick_row", "Select a processed file in the table first."},
      {"confirm_quit", "Processing is running. Quit anyway?"},
      {"reminder", "Always REVIEW the result before sending it anywhere."},
      {"update", "New version %s available - download?"},
      // Reading drawn text, images under marks, the steps within a file, the notices of a row.
      {"ocr", "Read drawn text (OCR)"},
      {"images", "Images under marks:"},
      {"images_remove", "remove whole"},
      {"images_pixels", "keep uncovered parts"},
      {"running_step", "Working... %d/%d - %s, page step %d/%d"},
      {"notices", "Look at these pages before sending:"},
      // The engine's notices of a copy, by their shape.
      {"notice_image_lost",
       "page %d: an image covering most of the page was removed, so the page may now be "
       "blank: it is not a finished drawing (\"%s\" keeps what the marks do not cover)"},
      {"notice_image_lost_pixels",
       "page %d: an image covering most of the page could not be blanked in part and was "
       "removed, so the page may now be blank: it is not a finished drawing"},
      {"notice_hit_kept", "page %d: the review left a hit of \"%s\" uncovered"},
      {"notice_font_name",
       "the standard font name %s holds the term \"%s\": viewers need it to find the "
       "typeface, which it names, not the drawing's text"},
      // Pattern terms in the stoplist editor.
      {"patterns_button", "Patterns"},
      {"patterns_note",
       "Patterns: ICU regular expressions, one per line, # = comment. They see the text "
       "case-folded, accents as marks of their own (\\p{M}) and each run of blanks as one "
       "blank. Hits are reported under the pattern."},
      {"patterns_ready", "Add ready pattern"},
      {"pattern_email", "E-mail addresses"},
      {"pattern_phone", "Phone numbers"},
      {"pattern_web", "Web addresses"},
      {"pattern_bad", "The pattern on line %d is refused: %s"},
      {"pattern_no_compile", "it is no valid regular expression (%s)."},
      {"pattern_empty", "it matches the empty text, so it would match everywhere."},
      {"pattern_assertions",
       "it holds only assertions such as \\b, ^ or (?=...), which match no letters, so it would "
       "never find anything."},
      // Folders, paths that give no file, and files that could not be processed.
      {"add_folder", "Add folder..."},
      {"verify_error", "ERROR"},
      {"not_processed", "%s could not be processed: %s"},
      {"not_added", "Not added - %s"},
      {"skip_copy", "copies (name ends in %s): %d"},
      {"skip_missing", "not found: %d"},
      {"skip_not_pdf", "not PDF: %d"},
      {"skip_no_pdf", "folders without PDF files: %d"},
      {"skip_unreadable", "folders that cannot be read: %d"},
      // Stopping a batch, and a folder the desktop cannot open.
      {"stop", "Stop"},
      {"stopping", "Stopping..."},
      {"stopped", "Stopped: %d of %d file(s) done, %d problem(s)."},
      {"not_done", "not done"},
      {"open_failed", "The folder cannot be opened: %s"},
      // The audit report of the last batch.
      {"save_report", "Save report..."},
      {"no_report", "Run a batch first: the report tells what it did to each file."},
      {"report_saved", "Report saved: %s"},
      {"report_failed", "The report cannot be saved: %s"},
      // The review window.
      {"review", "Review..."},
      {"pick_file", "Select a file in the table first."},
      {"review_title", "Review - %s"},
      {"review_planning", "Planning %s for review... page %d/%d"},
      {"review_page", "Page %d of %d"},
      {"review_reject", "Reject hit"},
      {"review_restore", "Restore hit"},
      {"review_draw", "Draw box"},
      {"review_delete_box", "Delete box"},
      {"review_every_page", "Move the strip edge on every page"},
      {"review_fit", "Fit"},
      {"review_apply", "Apply"},
      {"review_close", "Close"},
      {"col_term", "Term"},
      {"col_page", "Page"},
      {"col_found", "Found in"},
      {"col_state", "State"},
      {"found_text", "text"},
      {"found_ocr", "drawing (OCR)"},
      {"hit_covered", "covered"},
      {"hit_kept", "kept"},
      {"review_hint",
       "Drag a strip edge to move it. Space: reject/restore a hit. Enter: apply. Esc: close."},
      {"review_discard", "Close the review without applying your changes?"},
      {"review_applying", "Writing the copy... page step %d/%d"},
      {"review_done", "%s: the copy was written from the review."},
      {"review_busy", "A review is still at work on a file. Wait for it to finish."},
      // The window for weekly use.
      {"stoplist_changed",
       "The stoplist or the pattern list was changed elsewhere after this editor opened it. "
       "Saving replaces those changes with the text shown here. Save anyway?"},
      {"leak_heading", "Still found in the copy:"},
      {"leak_at", "%s - page %d, at x %d, y %d pt from the top left"},
      {"leak_page", "%s - page %d"},
      {"leak_outside", "%s - outside the pages (document data)"},
      {"leak_more", "... and %d more"},
      {"leak_status", "%s: still found in the copy - %s"},
      {"skip_listed", "already listed: %d"},
      {"remove_row", "Remove from list"},
      {"strip_desc_none", "no strip"},
      {"strip_desc_auto", "edge %s, top %s"},
      {"strip_desc_fallback", "no edge found, %s"},
      {"strip_desc_fixed", "fixed %s"},
      {"strip_desc_blocks", "blocks: %d"},
      {"strip_desc_no_block", "no block,"},
      {"strip_desc_implausible", "%s (an edge at %s set aside)"},
      {"strip_desc_marks", "marks: %d"},
      {"strip_desc_edited", "edited"},
      {"stoplist_discard", "Close the stoplist editor without saving your changes?"},
      {"review_planning_start", "Planning %s for review..."},
      {"review_kept_copy", "The copy written before stays as it was."},
      {"review_filter", "Filter: term or page"},
      {"run_not_done",
       "The last batch was stopped with %d file(s) not done. Run only those? (No "
       "runs the whole list.)"},
  };
  texts["ru"] = {
      {"title", title(" - обезличивание чертежей")},
      {"add", "Добавить PDF..."},
      {"clear", "Очистить список"},
      {"run", "Обезличить"},
      {"strip", "Штамп:"},
      {"strip_auto", "автоопределение"},
      {"strip_manual", "вручную"},
      {"strip_none", "выкл"},
      {"strip_block", "поиск блоков"},
      {"strip_block_tip",
       "Находит штамп и другие графы с реквизитами, где бы они ни стояли на листе, и закрывает "
       "каждую. Если ничего не найдено, закрывает правый край, как автоопределение."},
      {"stoplist", "Стоп-лист..."},
      {"preview", "Просмотр результата"},
      {"open_folder", "Открыть папку"},
      {"lang", "Язык:"},
      {"drop_hint", "Перетащите PDF-чертежи сюда или нажмите «Добавить PDF...»"},
      {"col_file", "Файл"},
      {"col_strip", "Штамп"},
      {"col_hits", "Находки"},
      {"col_verify", "Контроль"},
      {"running", "Обработка... %d/%d"},
      {"done", "Готово: файлов %d, проблем %d. *_CONFIDENTIAL.pdf лежат рядом с оригиналами."},
      {"verify_ok", "ЧИСТО"},
      {"verify_fail", "УТЕЧКА!"},
      {"stoplist_title", "Стоп-лист — что вычищать (по одному термину в строке)"},
      {"save", "Сохранить"},
      {"cancel", "Отмена"},
      {"orig", "ДО (оригинал)"},
      {"mask", "ПОСЛЕ (обезличенный)"},
      {"no_files", "Сначала добавьте PDF-файлы."},
      {"pick_row", "Выберите обработанный файл в таблице."},
      {"confirm_quit", "Идёт обработка. Всё равно выйти?"},
      {"reminder", "Обязательно ПРОВЕРЬТЕ результат глазами перед отправкой."},
      {"update", "Доступна новая версия %s — скачать?"},
      {"ocr", "Распознавать нарисованный текст (OCR)"},
      {"images", "Изображения под масками:"},
      {"images_remove", "удалять целиком"},
      {"images_pixels", "оставлять открытые части"},
      {"running_step", "Обработка... %d/%d - %s, шаг по страницам %d/%d"},
      {"notices", "Посмотрите эти страницы перед отправкой:"},
      {"notice_image_lost",
       "стр. %d: изображение почти во всю страницу удалено, и страница может оказаться "
       "пустой: это не готовый чертёж (выбор «%s» оставляет то, что не закрыто масками)"},
      {"notice_image_lost_pixels",
       "стр. %d: изображение почти во всю страницу не удалось очистить по частям, и оно "
       "удалено, так что страница может оказаться пустой: это не готовый чертёж"},
      {"notice_hit_kept", "стр. %d: при проверке находка «%s» оставлена открытой"},
      {"notice_font_name",
       "имя стандартного шрифта %s содержит термин «%s»: по нему программы просмотра находят "
       "начертание, которое оно называет; это не текст чертежа"},
      {"patterns_button", "Шаблоны"},
      {"patterns_note",
       "Шаблоны: регулярные выражения ICU, по одному в строке, # = комментарий. Они видят "
       "текст без различия регистра, диакритику отдельными знаками (\\p{M}), а любую серию "
       "пробелов одним пробелом. Находки учитываются под самим шаблоном."},
      {"patterns_ready", "Добавить готовый шаблон"},
      {"pattern_email", "Адреса электронной почты"},
      {"pattern_phone", "Номера телефонов"},
      {"pattern_web", "Веб-адреса"},
      {"pattern_bad", "Шаблон в строке %d отклонён: %s"},
      {"pattern_no_compile", "это неверное регулярное выражение (%s)."},
      {"pattern_empty", "он совпадает с пустым текстом, то есть совпал бы везде."},
      {"pattern_assertions",
       "в нём только проверки вроде \\b, ^ или (?=...), которые не совпадают ни с одной буквой, "
       "поэтому он ничего бы не нашёл."},
      {"add_folder", "Добавить папку..."},
      {"verify_error", "ОШИБКА"},
      {"not_processed", "Не удалось обработать %s: %s"},
      {"not_added", "Не добавлено - %s"},
      {"skip_copy", "копии (имя оканчивается на %s): %d"},
      {"skip_missing", "не найдено: %d"},
      {"skip_not_pdf", "не PDF: %d"},
      {"skip_no_pdf", "папки без PDF-файлов: %d"},
      {"skip_unreadable", "недоступные папки: %d"},
      {"stop", "Остановить"},
      {"stopping", "Остановка..."},
      {"stopped", "Остановлено: готово файлов %d из %d, проблем %d."},
      {"not_done", "не обработан"},
      {"open_failed", "Не удалось открыть папку: %s"},
      {"save_report", "Сохранить отчёт..."},
      {"no_report", "Сначала запустите обработку: отчёт говорит, что сделано с каждым файлом."},
      {"report_saved", "Отчёт сохранён: %s"},
      {"report_failed", "Не удалось сохранить отчёт: %s"},
      {"review", "Проверить..."},
      {"pick_file", "Сначала выберите файл в таблице."},
      {"review_title", "Проверка - %s"},
      {"review_planning", "Подготовка %s к проверке... страница %d/%d"},
      {"review_page", "Страница %d из %d"},
      {"review_reject", "Отклонить находку"},
      {"review_restore", "Вернуть находку"},
      {"review_draw", "Нарисовать рамку"},
      {"review_delete_box", "Удалить рамку"},
      {"review_every_page", "Сдвигать край штампа на всех страницах"},
      {"review_fit", "По размеру"},
      {"review_apply", "Применить"},
      {"review_close", "Закрыть"},
      {"col_term", "Термин"},
      {"col_page", "Стр."},
      {"col_found", "Где найдено"},
      {"col_state", "Статус"},
      {"found_text", "текст"},
      {"found_ocr", "рисунок (OCR)"},
      {"hit_covered", "закрыто"},
      {"hit_kept", "оставлено"},
      {"review_hint",
       "Край штампа тянется мышью. Пробел: отклонить/вернуть находку. Enter: применить. Esc: "
       "закрыть."},
      {"review_discard", "Закрыть проверку, не применив изменения?"},
      {"review_applying", "Запись копии... шаг по страницам %d/%d"},
      {"review_done", "%s: копия записана по итогам проверки."},
      {"review_busy", "Проверка файла ещё не закончена. Дождитесь её завершения."},
      {"stoplist_changed",
       "Стоп-лист или список шаблонов изменён в другом месте после открытия этого редактора. "
       "Сохранение заменит эти изменения текстом из редактора. Всё равно сохранить?"},
      {"leak_heading", "Всё ещё найдено в копии:"},
      {"leak_at", "%s - стр. %d, x %d, y %d пт от левого верхнего угла"},
      {"leak_page", "%s - стр. %d"},
      {"leak_outside", "%s - вне страниц (данные документа)"},
      {"leak_more", "... и ещё %d"},
      {"leak_status", "%s: в копии всё ещё найдено - %s"},
      {"skip_listed", "уже в списке: %d"},
      {"remove_row", "Убрать из списка"},
      {"strip_desc_none", "без полосы"},
      {"strip_desc_auto", "край %s, верх %s"},
      {"strip_desc_fallback", "край не найден, %s"},
      {"strip_desc_fixed", "вручную %s"},
      {"strip_desc_blocks", "блоков: %d"},
      {"strip_desc_no_block", "без блока,"},
      {"strip_desc_implausible", "%s (край на %s отклонён)"},
      {"strip_desc_marks", "знаков: %d"},
      {"strip_desc_edited", "изменено при просмотре"},
      {"stoplist_discard", "Закрыть редактор стоп-листа, не сохранив изменения?"},
      {"review_planning_start", "Подготовка %s к проверке..."},
      {"review_kept_copy", "Ранее записанная копия осталась без изменений."},
      {"review_filter", "Фильтр: термин или страница"},
      {"run_not_done",
       "Прошлая обработка остановлена, не обработано файлов: %d. Обработать только "
       "их? (Нет - весь список.)"},
  };
  texts["he"] = {
      {"title", title(" - הסתרת פרטים בשרטוטים")},
      {"add", "הוסף קבצי PDF..."},
      {"clear", "נקה רשימה"},
      {"run", "הסתר פרטים"},
      {"strip", "טבלת שרטוט:"},
      {"strip_auto", "זיהוי אוטומטי"},
      {"strip_manual", "ידני"},
      {"strip_none", "כבוי"},
      {"strip_block", "איתור תיבות"},
      {"strip_block_tip",
       "מאתר את טבלת השרטוט ותיבות זיהוי נוספות בכל מקום בגיליון ומכסה כל אחת מהן. אם לא "
       "נמצאה אף אחת, מכסה את הקצה הימני כמו זיהוי אוטומטי."},
      {"stoplist", "רשימת מונחים..."},
      {"preview", "תצוגה מקדימה"},
      {"open_folder", "פתח תיקייה"},
      {"lang", "שפה:"},
      {"drop_hint", "גררו לכאן שרטוטי PDF או לחצו 'הוסף קבצי PDF...'"},
      {"col_file", "קובץ"},
      {"col_strip", "טבלה"},
      {"col_hits", "מחיקות"},
      {"col_verify", "בדיקה"},
      {"running", "מעבד... %d/%d"},
      {"done", "הסתיים: %d קבצים, %d בעיות. קבצי *_CONFIDENTIAL.pdf נשמרו ליד המקור."},
      {"verify_ok", "נקי"},
      {"verify_fail", "דליפה!"},
      {"stoplist_title", "רשימת מונחים להסתרה (מונח אחד בכל שורה)"},
      {"save", "שמור"},
      {"cancel", "ביטול"},
      {"orig", "לפני (מקור)"},
      {"mask", "אחרי (מוסתר)"},
      {"no_files", "הוסיפו קודם קבצי PDF."},
      {"pick_row", "בחרו קובץ מעובד בטבלה."},
      {"confirm_quit", "העיבוד רץ. לצאת בכל זאת?"},
      {"reminder", "חובה לבדוק את התוצאה בעיניים לפני שליחה."},
      {"update", "גרסה חדשה %s זמינה - להוריד?"},
      {"ocr", "זיהוי טקסט מצויר (OCR)"},
      {"images", "תמונות מתחת לסימון:"},
      {"images_remove", "להסיר במלואן"},
      {"images_pixels", "לשמור חלקים לא מכוסים"},
      {"running_step", "מעבד... %d/%d - %s, שלב עמודים %d/%d"},
      {"notices", "בדקו עמודים אלה לפני שליחה:"},
      {"notice_image_lost",
       "עמוד %d: תמונה שמכסה את רוב העמוד הוסרה, ולכן העמוד עשוי להיות ריק: זה אינו "
       "שרטוט גמור (הבחירה \"%s\" שומרת את מה שהסימון אינו מכסה)"},
      {"notice_image_lost_pixels",
       "עמוד %d: תמונה שמכסה את רוב העמוד לא ניתנה להסתרה חלקית והוסרה, ולכן העמוד עשוי "
       "להיות ריק: זה אינו שרטוט גמור"},
      {"notice_hit_kept", "עמוד %d: בסקירה נשארה חשופה התאמה של \"%s\""},
      {"notice_font_name",
       "שם הגופן התקני %s מכיל את המונח \"%s\": מציגים זקוקים לו כדי למצוא את הגופן שהוא "
       "מציין, ואין זה טקסט השרטוט"},
      {"patterns_button", "תבניות"},
      {"patterns_note",
       "תבניות: ביטויים רגולריים של ICU, תבנית אחת בכל שורה, # = הערה. הן רואות את הטקסט "
       "ללא הבחנה בין אותיות גדולות וקטנות, סימנים דיאקריטיים כסימנים נפרדים (\u2066\\p{M}\u2069) "
       "וכל רצף "
       "רווחים כרווח אחד. הממצאים נספרים תחת התבנית עצמה."},
      {"patterns_ready", "הוספת תבנית מוכנה"},
      {"pattern_email", "כתובות דואר אלקטרוני"},
      {"pattern_phone", "מספרי טלפון"},
      {"pattern_web", "כתובות אתרים"},
      {"pattern_bad", "התבנית בשורה %d נדחתה: %s"},
      {"pattern_no_compile", "היא אינה ביטוי רגולרי תקין (%s)."},
      {"pattern_empty", "היא תואמת טקסט ריק, ולכן הייתה תואמת בכל מקום."},
      {"pattern_assertions",
       "יש בה רק בדיקות כמו \\b, ^ או (?=...), שאינן תואמות אף אות, ולכן לא הייתה מוצאת דבר."},
      {"add_folder", "הוסף תיקייה..."},
      {"verify_error", "שגיאה"},
      {"not_processed", "לא ניתן לעבד את %s: %s"},
      {"not_added", "לא נוספו - %s"},
      {"skip_copy", "עותקים (השם מסתיים ב-%s): %d"},
      {"skip_missing", "לא נמצאו: %d"},
      {"skip_not_pdf", "לא PDF: %d"},
      {"skip_no_pdf", "תיקיות ללא קבצי PDF: %d"},
      {"skip_unreadable", "תיקיות שלא ניתן לקרוא: %d"},
      {"stop", "עצור"},
      {"stopping", "עוצר..."},
      {"stopped", "נעצר: %d מתוך %d קבצים הושלמו, %d בעיות."},
      {"not_done", "לא טופל"},
      {"open_failed", "לא ניתן לפתוח את התיקייה: %s"},
      {"save_report", "שמירת דוח..."},
      {"no_report", "יש להריץ עיבוד תחילה: הדוח מתאר מה נעשה בכל קובץ."},
      {"report_saved", "הדוח נשמר: %s"},
      {"report_failed", "לא ניתן לשמור את הדוח: %s"},
      {"review", "סקירה..."},
      {"pick_file", "בחרו קודם קובץ בטבלה."},
      {"review_title", "סקירה - %s"},
      {"review_planning", "מכין את %s לסקירה... עמוד %d/%d"},
      {"review_page", "עמוד %d מתוך %d"},
      {"review_reject", "דחה ממצא"},
      {"review_restore", "שחזר ממצא"},
      {"review_draw", "צייר תיבה"},
      {"review_delete_box", "מחק תיבה"},
      {"review_every_page", "הזז את קצה הטבלה בכל העמודים"},
      {"review_fit", "התאם לחלון"},
      {"review_apply", "החל"},
      {"review_close", "סגור"},
      {"col_term", "מונח"},
      {"col_page", "עמוד"},
      {"col_found", "נמצא ב"},
      {"col_state", "מצב"},
      {"found_text", "טקסט"},
      {"found_ocr", "ציור (OCR)"},
      {"hit_covered", "מכוסה"},
      {"hit_kept", "נשאר"},
      {"review_hint", "גררו את קצה הטבלה. רווח: דחייה/שחזור ממצא. Enter: החלה. Esc: סגירה."},
      {"review_discard", "לסגור את הסקירה בלי להחיל את השינויים?"},
      {"review_applying", "כותב את העותק... שלב עמודים %d/%d"},
      {"review_done", "%s: העותק נכתב לפי הסקירה."},
      {"review_busy", "סקירה של קובץ עדיין פועלת. המתינו לסיומה."},
      {"stoplist_changed",
       "רשימת המונחים או רשימת התבניות שונתה במקום אחר אחרי שעורך זה נפתח. "
       "השמירה תחליף את השינויים האלה בטקסט שמוצג כאן. לשמור בכל זאת?"},
      {"leak_heading", "עדיין נמצא בעותק:"},
      {"leak_at", "%s - עמוד %d, במיקום x %d, y %d נק' מהפינה השמאלית העליונה"},
      {"leak_page", "%s - עמוד %d"},
      {"leak_outside", "%s - מחוץ לעמודים (נתוני המסמך)"},
      {"leak_more", "... ועוד %d"},
      {"leak_status", "%s: עדיין נמצא בעותק - %s"},
      {"skip_listed", "כבר ברשימה: %d"},
      {"remove_row", "הסר מהרשימה"},
      {"strip_desc_none", "ללא רצועה"},
      {"strip_desc_auto", "קצה %s, ראש %s"},
      {"strip_desc_fallback", "לא נמצא קצה, %s"},
      {"strip_desc_fixed", "קבוע %s"},
      {"strip_desc_blocks", "תיבות: %d"},
      {"strip_desc_no_block", "ללא תיבה,"},
      {"strip_desc_implausible", "%s (קצה ב-%s נדחה)"},
      {"strip_desc_marks", "סימנים: %d"},
      {"strip_desc_edited", "נערך בסקירה"},
      {"stoplist_discard", "לסגור את עורך הרשימה בלי לשמור את השינויים?"},
      {"review_planning_start", "מכין את %s לסקירה..."},
      {"review_kept_copy", "העותק שנכתב קודם נשאר כפי שהיה."},
      {"review_filter", "סינון: מונח או עמוד"},
      {"run_not_done",
       "העיבוד הקודם נעצר, ו-%d קבצים לא עובדו. לעבד רק אותם? (לא - את כל "
       "הרשימה.)"},
  };
  return texts;
}

std::string current_language = "en";

}  // namespace

const std::map<std::string, LanguageTable>& S() {
  static const std::map<std::string, LanguageTable> texts = build_texts();
  return texts;
}

const std::string& current_lang() { return current_language; }

void set_current_lang(const std::string& code) { current_language = code; }

std::string lookup(const std::map<std::string, LanguageTable>& texts, const std::string& lang,
                   const std::string& key) {
  auto table = texts.find(lang);
  if (table == texts.end()) table = texts.find("en");
  if (table == texts.end()) return key;
  // No second look in English: a key the chosen table lacks comes back as itself.
  const auto text = table->second.find(key);
  return text == table->second.end() ? key : text->second;
}

std::string t(const std::string& key) { return lookup(S(), current_language, key); }

const std::vector<Language>& languages() {
  static const std::vector<Language> list = {
      {"en", "English"},
      {"ru", "Русский"},
      {"he", "עברית"},
  };
  return list;
}

int language_index(const std::string& code) {
  const auto& list = languages();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].code == code) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace inkveil
