/*
 * Runs the shop screen, which has an item cart and a page of coin packs. Start looks up the
 * panels, fills the text and price arrays, builds the cart rows, caches their widgets and then
 * writes the texts, each step relying on the ones before it. Button handlers change the cart or
 * ask IAPIOSProductUI for a purchase, while Update reads the keys and polls the flags that
 * StoreManagerScript_ANDROID raises. TotalCoinStatusValue is a working balance that cart clicks
 * change in memory and BuyButtonClick stores; the player's money is shown separately from
 * Controller_StaticValues.
 */
#include "game/economy/StoreScript.h"

#include <charconv>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/InputOwner.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/economy/IAPIOSProductUI.h"
#include "game/economy/StoreManagerScript_ANDROID.h"
#include "game/state/Controller_StaticValues.h"

namespace taxi {

using engine::GameObject;
using engine::PlayerPrefs;
using SV = Controller_StaticValues;

TAXI_REGISTER_COMPONENT(StoreScript);

// InitArray reads the first StoreSetLength entries, so the table must hold at least that many. An
// item's place here decides its row and its price.
const std::vector<StoreScript::CartItem> StoreScript::kCartItems = {
    {"AIR FRESHENER", "A pine tree for the mirror:\nyour passengers will notice.",
     "cart_freshener"},
    {"SEAT COVERS", "Checked covers for the back\nseat, easy to wipe clean.", "cart_seats"},
    {"ROOF SIGN", "A brighter TAXI sign, seen\nfrom the end of the street.", "cart_roof_sign"},
    {"BOBBLEHEAD", "A nodding driver for the\ndashboard, always agrees.", "cart_bobblehead"},
};

// Amounts and titles follow the order of StoreManagerScript_ANDROID::kProductIds; a text in
// another place would label a different pack than the one bought.
const std::vector<std::string> StoreScript::kPackAmounts = {"1k", "2k", "5k", "10k", "20k", "50k"};
const std::vector<std::string> StoreScript::kPackTitles = {"STACK OF COINS",  "PILE OF COINS",
                                                           "WALLET OF COINS", "STASH OF COINS",
                                                           "HEAP OF COINS",   "VAULT OF COINS"};

namespace {

// These helpers accept null, so a scene that lacks a panel or label loses only that part of the
// display.
void SetActive(GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

bool Shown(const GameObject* object) {
  return object && object->activeSelf();
}

void SetText(engine::UILabel* label, const std::string& text) {
  if (label) label->SetText(text);
}

template <class T>
T* FindComponent(const std::string& name) {
  GameObject* object = GameObject::Find(name);
  return object ? object->GetComponent<T>() : nullptr;
}

// Every label and sprite of a copied row gets the row's number, so rows are found by name.
void NumberWidgets(engine::Transform& t, const std::string& suffix) {
  // Works through the whole subtree: with suffix "_2" a label named Title becomes Title_2, the
  // name FindDataValues looks up. An object with neither a label nor a sprite keeps its name.
  GameObject& object = t.gameObject();
  if (object.GetComponent<engine::UILabel>() || object.GetComponent<engine::UISprite>()) {
    object.SetName(object.name() + suffix);
  }
  for (engine::Transform* child : t.children()) NumberWidgets(*child, suffix);
}

// The row's buttons talk to the scene's UI root, wherever the row was copied from.
void SendTo(engine::Transform& t, GameObject* target) {
  if (auto* button = t.gameObject().GetComponent<engine::UIButton>()) {
    for (auto* list : {&button->onClick, &button->onPress, &button->onRelease}) {
      for (engine::HandlerBinding& binding : *list) binding.target = target;
    }
  }
  for (engine::Transform* child : t.children()) SendTo(*child, target);
}

}  // namespace

void StoreScript::Reflect(engine::Reflector& r) {
  r.Field("Panel_StoreScreen", Panel_StoreScreen);
  r.Field("Panel_PromtScreen", Panel_PromtScreen);
  r.Field("Panel_CoinsPackageScreen", Panel_CoinsPackageScreen);
  r.Field("Panel_TransactionPromptScreen", Panel_TransactionPromptScreen);
  r.Field("Panel_TransactionFailedScreen", Panel_TransactionFailedScreen);
  r.Field("TotalCoinStatusValue", TotalCoinStatusValue);
  // Pack numbers in handler names start at 1, as in OnBuy_1_ButtonClick. The lambda captures pack
  // by value, so each handler keeps its own number after the loop has moved on.
  for (int pack = 1; pack <= kPackCount; ++pack) {
    r.Handler("OnBuy_" + std::to_string(pack) + "_ButtonClick",
              [this, pack] { OnBuy_ButtonClick(pack); });
  }
  r.Handler("BuyCoinsButtonClick", [this] { BuyCoinsButtonClick(); });
  r.Handler("OnCoinsCloseButtonClick", [this] { OnCoinsCloseButtonClick(); });
  r.Handler("OnBackbuttonClick", [this] { OnBackbuttonClick(); });
  r.Handler("OnOkbuttonClick", [this] { OnOkbuttonClick(); });
  r.Handler("OnFailedOkbuttonClick", [this] { OnFailedOkbuttonClick(); });
  r.Handler("OnYesbuttonClick", [this] { OnYesbuttonClick(); });
  r.Handler("OnNobuttonClick", [this] { OnNobuttonClick(); });
  // The scene's way to the item cart, which nothing else shows.
  r.Handler("OnItemsButtonClick", [this] {
    SetActive(Panel_CoinsPackageScreen, false);
    SetActive(Panel_StoreScreen, true);
  });
  // These three handlers receive the pressed button, because one handler serves all rows and RowOf
  // reads the row from the button's name.
  r.HandlerWithObject("PlusButtonClick", [this](GameObject* b) { PlusButtonClick(b); });
  r.HandlerWithObject("NegativeButtonClick", [this](GameObject* b) { NegativeButtonClick(b); });
  r.HandlerWithObject("BuyButtonClick", [this](GameObject* b) { BuyButtonClick(b); });
}

void StoreScript::Start() {
  Panel_StoreScreen = GameObject::Find("Panel_StoreScreen");
  Panel_PromtScreen = GameObject::Find("Panel_StorePromptScreen");
  Panel_CoinsPackageScreen = GameObject::Find("Panel_CoinsPackageScreen");
  Panel_TransactionPromptScreen = GameObject::Find("Panel_TransactionPromptScreen");
  Panel_TransactionFailedScreen = GameObject::Find("Panel_TransactionFailedScreen");
  engine::Transform* parent = transform().Find(kRowParentPath);
  StoreSetParent = parent ? &parent->gameObject() : nullptr;
  UIRootObject = GameObject::Find("UI Root");
  Transactiontext = FindComponent<engine::UILabel>("Transactiontext");

  InitArray();
  RealCoinsSetInit();
  // The rows must exist before FindDataValues, which finds their widgets by the numbered names
  // given here.
  BuildRows();
  FindDataValues();
  SetDataValues();
  ShowBalance();
  if (engine::Transform* money = transform().Find(kMoneyPath)) {
    money_ = money->gameObject().GetComponent<engine::UILabel>();
  }
  // This also sets shownMoney_, the level from which Update measures what a pack has added.
  ShowMoney();
  // Needs the labels cached by FindDataValues, and must come after RealCoinsSetInit, which would
  // put the default prices back into the array.
  LoadStoredPrices();
  SetActive(Panel_StoreScreen, false);
  SetActive(Panel_PromtScreen, false);
  SetActive(Panel_TransactionPromptScreen, false);
  SetActive(Panel_TransactionFailedScreen, false);
  SetActive(Panel_CoinsPackageScreen, true);
  HideBestDeals();
}

void StoreScript::InitArray() {
  // The key is created here if missing; without it Update would ignore an incoming pack.
  if (!PlayerPrefs::HasKey("TotalCoinStatusValue")) PlayerPrefs::SetInt("TotalCoinStatusValue", 0);
  TotalCoinStatusValue = PlayerPrefs::GetInt("TotalCoinStatusValue");
  TitleTextArray.clear();
  DescriptionTextArray.clear();
  SpriteNameArray.clear();
  CoinsTextPriceArray.clear();
  for (int p = 0; p < StoreSetLength; ++p) {
    TitleTextArray.push_back(kCartItems[p].title);
    DescriptionTextArray.push_back(kCartItems[p].description);
    SpriteNameArray.push_back(kCartItems[p].sprite);
    // The price follows from the row alone: row 0 costs 1000, row 1 costs 2000, row 2 costs 3000.
    CoinsTextPriceArray.push_back(1000 * (p + 1));
  }
  // TotalPriceArray holds the quantity in each row and CoinsTextTotalArray the resulting line
  // total; both start at zero, so the cart is empty whenever the shop opens.
  TotalPriceArray.assign(StoreSetLength, 0);
  CoinsTextTotalArray.assign(StoreSetLength, 0);
}

void StoreScript::RealCoinsSetInit() {
  CoinsAmountArray = kPackAmounts;
  CoinsPriceArray = StoreManagerScript_ANDROID::kDefaultPrices;
  PackageTextArray = kPackTitles;
  DontShowBestDealOfferArray.assign(kPackCount, false);
}

void StoreScript::BuildRows() {
  auto row = engine::Resources::Load<engine::Template>(kRowTemplate);
  // The screen carries on without rows: the lookups then find nothing and the null checks skip the
  // cart's texts, while the coin packs still work.
  if (!row || !StoreSetParent) {
    engine::Log::Error("StoreScript: cannot build the item cart from '" +
                       std::string(kRowTemplate) + "'");
    return;
  }
  for (int p = 0; p < StoreSetLength; ++p) {
    GameObject* set = engine::Instantiate(*row, &StoreSetParent->transform());
    // A failed copy leaves a gap, but the later rows keep their own number and position.
    if (!set) continue;
    set->SetName("StoreSet_" + std::to_string(p));
    // Row 0 sits at Initial_y and each following row is moved by another Difference_y.
    set->transform().SetLocalPosition({0, Initial_y - Difference_y * p, 0});
    NumberWidgets(set->transform(), "_" + std::to_string(p));
    SendTo(set->transform(), UIRootObject);
  }
}

void StoreScript::FindDataValues() {
  rows_.assign(StoreSetLength, {});
  for (int p = 0; p < StoreSetLength; ++p) {
    const std::string n = std::to_string(p);
    // The braces fill the fields in their declared order, so the lookups have to keep that order.
    // A widget that isn't found is stored as null.
    rows_[p] = {FindComponent<engine::UILabel>("Title_" + n),
                FindComponent<engine::UILabel>("DescriptionText_" + n),
                FindComponent<engine::UILabel>("TotalPrice_" + n),
                FindComponent<engine::UILabel>("CoinsTextPrice_" + n),
                FindComponent<engine::UISprite>("PicImage_" + n)};
  }
  packs_.assign(kPackCount, {});
  for (int i = 0; i < kPackCount; ++i) {
    // Pack widgets are numbered from 1 and cart rows from 0: packs_[0] belongs to CoinsAmount_1,
    // rows_[0] to Title_0.
    const std::string n = std::to_string(i + 1);
    packs_[i] = {FindComponent<engine::UILabel>("CoinsAmount_" + n),
                 FindComponent<engine::UILabel>("CoinsPrice_" + n),
                 FindComponent<engine::UILabel>("PackageText_" + n),
                 GameObject::Find("BestDeal_" + n),
                 FindComponent<engine::UILabel>("BestDealText_" + n)};
  }
  engine::Transform* balance = transform().Find(kBalancePath);
  balance_ = balance ? balance->gameObject().GetComponent<engine::UILabel>() : nullptr;
}

void StoreScript::SetDataValues() {
  for (int p = 0; p < StoreSetLength; ++p) {
    SetText(rows_[p].title, TitleTextArray[p]);
    SetText(rows_[p].description, DescriptionTextArray[p]);
    if (rows_[p].picture) rows_[p].picture->SetSpriteName(SpriteNameArray[p]);
    SetRowValues(p);
  }
  for (int i = 0; i < kPackCount; ++i) {
    SetText(packs_[i].amount, CoinsAmountArray[i]);
    SetText(packs_[i].price, CoinsPriceArray[i]);
    SetText(packs_[i].title, PackageTextArray[i]);
    SetText(packs_[i].badgeText, " New\nDeal_" + std::to_string(i + 1));
  }
}

// Recomputes a row's line total and writes both of its number labels, so it has to follow every
// change of quantity. Three pieces at 2000 give "2000 x 3 = 6000". The cast makes the
// multiplication run in long long, so the product can't overflow int before AddWithinInt receives
// it.
void StoreScript::SetRowValues(int p) {
  CoinsTextTotalArray[p] =
      SV::AddWithinInt(0, static_cast<long long>(CoinsTextPriceArray[p]) * TotalPriceArray[p]);
  SetText(rows_[p].quantity, std::to_string(TotalPriceArray[p]));
  SetText(rows_[p].line, std::to_string(CoinsTextPriceArray[p]) + " x " +
                             std::to_string(TotalPriceArray[p]) + " = " +
                             std::to_string(CoinsTextTotalArray[p]));
}

void StoreScript::ShowBalance() {
  SetText(balance_, std::to_string(TotalCoinStatusValue));
}

void StoreScript::ShowMoney() {
  // The amount is kept as well as shown; Update compares it with the current money to notice
  // changes.
  shownMoney_ = SV::currentMoney;
  SetText(money_, std::to_string(shownMoney_) + " $");
}

// Replaces default prices with those stored under PRICE_1 and up. An entry holds a price, a
// separator and an identifier; each pack searches all entries, so an entry's number need not match
// its pack. If several entries name the same pack, the last one wins.
void StoreScript::LoadStoredPrices() {
  for (int i = 0; i < kPackCount; ++i) {
    for (int j = 1; j <= kPackCount; ++j) {
      const std::string key = "PRICE_" + std::to_string(j);
      if (!PlayerPrefs::HasKey(key)) continue;
      std::string value = PlayerPrefs::GetString(key);
      const std::string separator = " //// ";
      // Each separator shrinks to a single bar, so the search resumes one character further on. "$
      // 0.99 //// " followed by an identifier becomes "$ 0.99|" and the identifier, with the bar
      // at index 6.
      for (size_t at = value.find(separator); at != std::string::npos;
           at = value.find(separator, at + 1)) {
        value.replace(at, separator.size(), "|");
      }
      const size_t bar = value.find('|');
      // Without a bar there is no identifier to match, so the entry is skipped and the price stays
      // as it was.
      if (bar == std::string::npos) continue;
      const size_t end = value.find('|', bar + 1);
      // The identifier runs to the second bar, or to the end of the text if there is none;
      // anything after a second bar is ignored.
      const std::string id = value.substr(bar + 1, end == std::string::npos ? end : end - bar - 1);
      if (id.find(StoreManagerScript_ANDROID::kProductIds[i]) == std::string::npos) continue;
      CoinsPriceArray[i] = value.substr(0, bar);
      SetText(packs_[i].price, CoinsPriceArray[i]);
    }
  }
}

// Takes the pack number from 1 and returns what the label shows now. A number out of range or a
// missing label gives an empty text.
std::string StoreScript::PackPriceText(int pack) const {
  if (pack < 1 || pack > static_cast<int>(packs_.size()) || !packs_[pack - 1].price) return {};
  return packs_[pack - 1].price->text();
}

void StoreScript::HideBestDeals() {
  // The size check lets this run before FindDataValues has filled packs_.
  for (int i = 0; i < kPackCount && i < static_cast<int>(packs_.size()); ++i) {
    // The array value is passed on directly: true shows the badge and false hides it.
    // RealCoinsSetInit fills the array with false, so the badges start hidden.
    SetActive(packs_[i].badge, DontShowBestDealOfferArray[i]);
  }
}

void StoreScript::Update() {
  const engine::InputLayer& screen = engine::InputLayer::screen();
  if (LeavingAllowed() && screen.backPressed()) engine::SceneManager::LoadScene(kGarageScene);
  // Keys before the store's news: the Return that confirmed a purchase in the store's dialog
  // must not close the message that the purchase brings in the same frame.
  // 1 .. 6 buy a pack on the pack screen; Return or the back key closes a message, and
  // the back key answers the shortage prompt with NO.
  if (Shown(Panel_CoinsPackageScreen)) {
    for (int pack = 1; pack <= kPackCount; ++pack) {
      if (screen.GetKeyDown(std::to_string(pack))) OnBuy_ButtonClick(pack);
    }
  }
  const engine::InputLayer& failed = engine::InputOwner::LayerOf(Panel_TransactionFailedScreen);
  if (failed.confirmPressed() || failed.backPressed()) OnFailedOkbuttonClick();
  const engine::InputLayer& message = engine::InputOwner::LayerOf(Panel_TransactionPromptScreen);
  if (message.confirmPressed() || message.backPressed()) OnOkbuttonClick();
  if (engine::InputOwner::LayerOf(Panel_PromtScreen).backPressed()) OnNobuttonClick();
  if (PlayerPrefs::HasKey("TotalCoinStatusValue") &&
      StoreManagerScript_ANDROID::isOnceUpdateValue) {
    // Cleared as it is handled, so one grant gives one message. Grants that arrive between two
    // frames are reported together: 1000 and 5000 coins appear as "+6000 $".
    StoreManagerScript_ANDROID::isOnceUpdateValue = false;
    TotalCoinStatusValue = PlayerPrefs::GetInt("TotalCoinStatusValue");
    ShowBalance();
    // A pack came in: say so, with what it added to the player's money.
    const int added = SV::currentMoney - shownMoney_;
    // A grant made before the shop opened is already part of shownMoney_, so the difference is 0
    // and only the balance is refreshed. With 1500 shown and 6500 now, the message says "+5000 $".
    if (added > 0 && Transactiontext) {
      Transactiontext->SetText(kPackBoughtText + ("+" + std::to_string(added) + " $"));
      SetActive(Panel_TransactionPromptScreen, true);
    }
  }
  // Has to come after the pack message, because ShowMoney raises shownMoney_ to the current money
  // and the difference would be gone. It also catches changes that did not come from a pack.
  if (SV::currentMoney != shownMoney_) ShowMoney();
  if (StoreManagerScript_ANDROID::instance &&
      StoreManagerScript_ANDROID::instance->isTransactionAlreadyDone) {
    // Cleared before the panel opens; otherwise the panel would open again on the next frame after
    // the player closes it.
    StoreManagerScript_ANDROID::instance->isTransactionAlreadyDone = false;
    FailedScreenEnable();
  }
}

// Shared by the back key and the back button: they leave only from the pack screen, and not while
// the failure message is up.
bool StoreScript::LeavingAllowed() const {
  return Shown(Panel_CoinsPackageScreen) && !Shown(Panel_TransactionFailedScreen);
}

void StoreScript::FailedScreenEnable() {
  SetActive(Panel_TransactionFailedScreen, true);
}

void StoreScript::OnBuy_ButtonClick(int pack) {
  // Pack 1 is index 0 of kProductIds, so this range check is what keeps the index below valid.
  if (pack < 1 || pack > kPackCount) return;
  if (IAPIOSProductUI::instance) {
    // Only asks for the purchase. A completed one shows up later in Update through
    // isOnceUpdateValue, and a duplicate through isTransactionAlreadyDone.
    IAPIOSProductUI::instance->PurchaseID(StoreManagerScript_ANDROID::kProductIds[pack - 1]);
  }
}

void StoreScript::BuyCoinsButtonClick() {
  SetActive(Panel_CoinsPackageScreen, true);
  // Read again each time, so prices stored since Start appear as well.
  LoadStoredPrices();
  HideBestDeals();
}

void StoreScript::OnCoinsCloseButtonClick() {
  engine::SceneManager::LoadScene(kGarageScene);
}

void StoreScript::OnBackbuttonClick() {
  if (LeavingAllowed()) engine::SceneManager::LoadScene(kGarageScene);
}

void StoreScript::OnOkbuttonClick() {
  SetActive(Panel_TransactionPromptScreen, false);
}

void StoreScript::OnFailedOkbuttonClick() {
  SetActive(Panel_TransactionFailedScreen, false);
}

// YES leads to the coin packs and leaves the cart's quantities as they are, unlike NO, which
// empties it.
void StoreScript::OnYesbuttonClick() {
  SetActive(Panel_PromtScreen, false);
  SetActive(Panel_CoinsPackageScreen, true);
  HideBestDeals();
}

void StoreScript::OnNobuttonClick() {
  SetActive(Panel_PromtScreen, false);
  EmptyCart();
  // The plus and minus buttons never store the balance, so reloading it undoes what the cart had
  // taken: with 1500 stored and one 2000 item chosen, the display goes from -500 back to 1500.
  TotalCoinStatusValue = PlayerPrefs::GetInt("TotalCoinStatusValue");
  ShowBalance();
}

// Leaves TotalCoinStatusValue alone, because the callers need different results: NO reloads the
// stored balance, while a purchase keeps the reduced one.
void StoreScript::EmptyCart() {
  for (int p = 0; p < StoreSetLength; ++p) {
    TotalPriceArray[p] = 0;
    SetRowValues(p);
  }
}

// Reads the row from the text between the first underscore and the next one, or the end of the
// name: PlusButton_2 gives 2. A null button, a name without an underscore or a number that is no
// cart row logs a warning and gives -1, which the callers treat as nothing to do.
int StoreScript::RowOf(GameObject* button) const {
  const std::string name = button ? button->name() : std::string();
  const size_t first = name.find('_');
  int row = -1;
  if (first != std::string::npos) {
    const size_t end = name.find('_', first + 1);
    const std::string piece =
        name.substr(first + 1, end == std::string::npos ? std::string::npos : end - first - 1);
    auto [rest, error] = std::from_chars(piece.data(), piece.data() + piece.size(), row);
    // The whole piece must be a number. For "2a" the parser stops at the letter, and an empty
    // piece is a parse error; both give -1.
    if (error != std::errc() || rest != piece.data() + piece.size()) row = -1;
  }
  if (row < 0 || row >= StoreSetLength || row >= static_cast<int>(rows_.size())) {
    engine::Log::Warning("StoreScript: the button '" + name + "' names no cart row");
    return -1;
  }
  return row;
}

void StoreScript::PlusButtonClick(GameObject* button) {
  const int p = RowOf(button);
  if (p < 0) return;
  // The price is taken at once and the balance may fall below zero: 1500 less 2000 shows -500.
  // BuyButtonClick is where a negative balance is turned away.
  TotalCoinStatusValue = SV::AddWithinInt(TotalCoinStatusValue, -CoinsTextPriceArray[p]);
  ++TotalPriceArray[p];
  ShowBalance();
  SetRowValues(p);
}

void StoreScript::NegativeButtonClick(GameObject* button) {
  const int p = RowOf(button);
  // An empty row is refused, so the minus button can't add coins for an item that was never put in
  // the cart.
  if (p < 0 || TotalPriceArray[p] <= 0) return;
  TotalCoinStatusValue = SV::AddWithinInt(TotalCoinStatusValue, CoinsTextPriceArray[p]);
  --TotalPriceArray[p];
  ShowBalance();
  SetRowValues(p);
}

// Looks at the pressed row only to see whether it is empty, but completes the purchase for the
// whole cart, since the plus button has already taken every row's price from the balance. With
// 5000 stored and one piece each from rows 0 and 1, the balance stands at 2000, and that is what
// gets stored.
void StoreScript::BuyButtonClick(GameObject* button) {
  const int p = RowOf(button);
  if (p < 0) return;
  if (TotalPriceArray[p] == 0) {
    SetText(Transactiontext, kEmptyCartText);
    SetActive(Panel_TransactionPromptScreen, true);
  } else if (TotalCoinStatusValue < 0) {
    // Nothing is stored and the cart stays filled until the player answers. A balance of exactly 0
    // does not come here; it pays for the cart in full.
    SetActive(Panel_PromtScreen, true);
  } else {
    SetText(Transactiontext, kBoughtText);
    SetActive(Panel_TransactionPromptScreen, true);
    EmptyCart();
    // The only place where the cart's cost becomes permanent. EmptyCart has cleared the quantities
    // but not the reduced balance that is written here.
    PlayerPrefs::SetInt("TotalCoinStatusValue", TotalCoinStatusValue);
    TotalCoinStatusValue = PlayerPrefs::GetInt("TotalCoinStatusValue");
    ShowBalance();
  }
}

}  // namespace taxi
