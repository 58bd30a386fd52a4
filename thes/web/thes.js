// The pages of thes --serve work without this; it adds two things:
// "/" focuses the search box, and typing offers words to look up (those
// that thes would show or suggest for what is typed, from /api/suggest),
// each a link to its page.
"use strict";
(function () {
  const box = document.getElementById("q");
  const list = document.getElementById("offers");
  if (!box || !list) return;

  document.addEventListener("keydown", function (event) {
    const target = event.target;
    const typing = target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement;
    if (event.key === "/" && !typing && !event.ctrlKey && !event.metaKey && !event.altKey) {
      event.preventDefault();
      box.focus();
      box.select();
    }
  });

  let asked = "";
  let timer = 0;
  function show(words) {
    list.replaceChildren();
    for (const word of words) {
      const item = document.createElement("li");
      const link = document.createElement("a");
      link.href = "/word/" + encodeURIComponent(word);
      link.textContent = word;
      item.appendChild(link);
      list.appendChild(item);
    }
  }
  function ask() {
    const text = box.value.trim();
    if (text === asked) return;
    asked = text;
    if (text === "") { show([]); return; }
    fetch("/api/suggest?q=" + encodeURIComponent(text))
      .then(function (response) { return response.ok ? response.json() : { offers: [] }; })
      .then(function (answer) { if (box.value.trim() === text) show(answer.offers || []); })
      .catch(function () { show([]); });
  }
  box.addEventListener("input", function () {
    clearTimeout(timer);
    timer = setTimeout(ask, 120);
  });
  box.addEventListener("keydown", function (event) {
    if (event.key === "ArrowDown" && list.firstElementChild) {
      event.preventDefault();
      list.querySelector("a").focus();
    } else if (event.key === "Escape") {
      show([]);
    }
  });
  list.addEventListener("keydown", function (event) {
    const item = event.target.parentElement;
    if (event.key === "ArrowDown" && item.nextElementSibling) {
      event.preventDefault();
      item.nextElementSibling.querySelector("a").focus();
    } else if (event.key === "ArrowUp") {
      event.preventDefault();
      (item.previousElementSibling ? item.previousElementSibling.querySelector("a") : box).focus();
    } else if (event.key === "Escape") {
      show([]);
      box.focus();
    }
  });
})();
