// A page script that tries the embedding: escapes stay as written ("\n",
// "\u2063", "\\"), quotes and a raw literal's ends ()" and )JS") are text,
// and so is Кириллица.
(function () {
  var text = "a\nb\u2063c\\d\"e" + ')"' + ")JS\"";
  return text + 'Кириллица';
})();
// and no newline at the end